#pragma once
// A scripted master over the real transport (loopback, OS-assigned port):
// it records what the client sends and pushes what the master would. It
// answers nothing by itself; the play scene needs no login to be asked.
#include <memory>
#include <mutex>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "net/tcp/TCPServer.h"

namespace OnlineTest {

class FakeMasterLink {
public:
    FakeMasterLink() {
        _server = std::make_shared<TeskVorn::Networking::TCPServer>();
        _server->SetConnectStr("thaichess-1");
        _server->_byteDataReceived.Add([this](const TeskVorn::Networking::PlayerPtr& player,
                                              const TeskVorn::Networking::FramePtr& frame) {
            const auto bytes = frame->_streamData.GetValidBytes();
            if (bytes.empty()) return;
            std::lock_guard lock(_lock);
            _player = player;
            _received.emplace_back(bytes.begin(), bytes.end());
        });
        _server->Connect("127.0.0.1", 0);
    }
    ~FakeMasterLink() { _server->Disconnect(); }

    int Port() const { return _server->GetPort(); }
    // The client has sent something (its APP_CONNECT_REQ), so pushes reach it.
    bool HasClient() const {
        std::lock_guard lock(_lock);
        return _player != nullptr;
    }
    void Push(const ByteArray& bytes) {
        std::lock_guard lock(_lock);
        if (_player) _server->SendByteData(_player, bytes);
    }
    std::vector<ByteArray> ReceivedWithId(uint8_t id) const {
        std::lock_guard lock(_lock);
        std::vector<ByteArray> found;
        for (const ByteArray& bytes : _received) {
            if (!bytes.empty() && bytes[0] == id) found.push_back(bytes);
        }
        return found;
    }

private:
    std::shared_ptr<TeskVorn::Networking::TCPServer> _server;
    mutable std::mutex _lock;
    TeskVorn::Networking::PlayerPtr _player;
    std::vector<ByteArray> _received;
};

}  // namespace OnlineTest
