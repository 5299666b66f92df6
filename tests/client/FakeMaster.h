#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByteList.h"
#include "net/tcp/TCPServer.h"

// A scripted master server on the transport's server side (loopback,
// OS-assigned port). It answers APP_CONNECT_REQ and LOGIN_REQ by default
// (switchable), records every message and can push any message.
class FakeMaster {
public:
    using PlayerPtr = TeskVorn::Networking::PlayerPtr;

    FakeMaster();
    ~FakeMaster();

    int Port() const { return _server->GetPort(); }

    using LoginAnswer = std::function<ByteArray(uint32_t userId, const std::string& gkey)>;
    // The APP_CONNECT_RES JSON text; empty: no answer.
    void SetAppConnectRes(std::string json);
    // Replaces the answer to LOGIN_REQ (default: success with the name
    // "Somchai"); null restores the default.
    void SetLoginAnswer(LoginAnswer answer);

    // Messages received, each the whole payload (id first).
    std::vector<ByteArray> Received() const;
    std::vector<ByteArray> ReceivedWithId(uint8_t id) const;
    bool WaitForMessage(uint8_t id, size_t count = 1, int timeoutMs = 10000) const;
    bool WaitForClients(size_t count, int timeoutMs = 10000) const;
    size_t ClientCount() const;
    // Sends to every accepted client.
    void Push(const ByteArray& payload);
    // Drops every client (with DISCONNECT), as a server going away would.
    void DropClients();
    void Stop();

private:
    void OnData(const PlayerPtr& player, const ByteArray& payload);

    std::shared_ptr<TeskVorn::Networking::TCPServer> _server;
    mutable std::mutex _lock;
    mutable std::condition_variable _changed;
    std::vector<ByteArray> _received;
    std::string _appConnectRes =
        R"({"clientId":"client-1","serverDays":20000,"serverDownTick":0,"isAllowConfig":1,"isTestAd":1,"adSrcFlag":0})";
    LoginAnswer _loginAnswer;
    size_t _accepted = 0;
};

// Message bodies for pushes and answers.
namespace MasterBytes {
ByteArray Message(uint8_t id, const std::function<void(TeskByteList&)>& fields);
ByteArray LoginOk(const std::string& name, int64_t downTick = 0);
ByteArray LoginFail(int32_t sid, std::optional<int64_t> banEndTick = std::nullopt);
}  // namespace MasterBytes
