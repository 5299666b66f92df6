#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "framework/encoding/ByteArray.h"
#include "net/core/NetWorkerSettings.h"
#include "net/frame/VornMsgId.h"
#include "support/WaitUntil.h"

namespace NetTest {

using namespace std::chrono_literals;
using TeskVorn::Networking::VornMsgId;

inline constexpr std::chrono::milliseconds kWait = TestSupport::kWaitLimit;
using TestSupport::WaitUntil;

ByteArray FromHex(std::string_view hex);
std::string ToHex(std::span<const uint8_t> bytes);
ByteArray Concat(std::initializer_list<ByteArray> parts);

// The wire bytes of one frame.
ByteArray WireFrame(VornMsgId id, uint64_t uniqueId, std::span<const uint8_t> payload);
ByteArray WireFrame(VornMsgId id, uint64_t uniqueId, std::string_view payloadHex = "");
ByteArray Int64Bytes(int64_t value);
// A header announcing `length` payload bytes, without the payload.
ByteArray WireHeader(VornMsgId id, uint64_t uniqueId, int32_t length);

// The 28-character token that a connect string becomes.
std::string TokenOf(const std::string& connectStr);

struct RawFrame {
    VornMsgId id = VornMsgId::NONE;
    uint64_t uniqueId = 0;
    ByteArray payload;
};

// One scripted connection: blocking calls with time-outs.
class RawPeer {
public:
    RawPeer() : _socket(_io) {}
    virtual ~RawPeer();

    bool ReadExact(size_t count, ByteArray& out, std::chrono::milliseconds timeout = kWait);
    std::optional<RawFrame> ReadFrame(std::chrono::milliseconds timeout = kWait);
    // True when the other side closed (end of stream or reset) in time;
    // bytes that come before the end are discarded.
    bool WaitForEof(std::chrono::milliseconds timeout = kWait);
    void Write(std::span<const uint8_t> bytes);
    void CloseConnection();

protected:
    asio::io_context _io;
    asio::ip::tcp::socket _socket;
};

// A scripted server on loopback: one acceptor, one connection at a time.
class RawServer : public RawPeer {
public:
    // port 0 lets the OS choose. receiveBuffer > 0 fixes the socket's
    // receive buffer (so that a sender really has to wait).
    explicit RawServer(const std::string& address = "127.0.0.1", uint16_t port = 0, int receiveBuffer = 0);
    ~RawServer() override;

    uint16_t Port() const { return _port; }
    bool Accept(std::chrono::milliseconds timeout = kWait);
    // Accepts, reads the 45-byte connect request and checks its token.
    bool AcceptClient(const std::string& connectStr, std::chrono::milliseconds timeout = kWait);

private:
    asio::ip::tcp::acceptor _acceptor;
    uint16_t _port = 0;
};

// A scripted client.
class RawClient : public RawPeer {
public:
    // receiveBuffer > 0 fixes the socket's receive buffer (so that a client
    // that does not read fills up soon).
    explicit RawClient(int receiveBuffer = 0) : _receiveBuffer(receiveBuffer) {}
    bool Connect(uint16_t port, const std::string& address = "127.0.0.1",
                 std::chrono::milliseconds timeout = kWait);
    // Connects and sends a connect request with the token of connectStr.
    bool ConnectWith(uint16_t port, const std::string& connectStr);

private:
    int _receiveBuffer = 0;
};

// Holds a port on an address without listening, so that connecting there is
// refused (port 0 lets the OS choose).
class RefusingPort {
public:
    RefusingPort(const std::string& address, uint16_t port);
    bool IsHeld() const { return _held; }
    uint16_t Port() const { return _port; }

private:
    asio::io_context _io;
    asio::ip::tcp::socket _socket;
    bool _held = false;
    uint16_t _port = 0;
};

// A listener whose accept queue is full, so that a further connect gets no
// answer at all (its SYN is dropped).
class UnansweredPort {
public:
    UnansweredPort();
    uint16_t Port() const { return _port; }
    // Whether a connect was seen to hang.
    bool IsReady() const { return _ready; }

private:
    asio::io_context _io;
    asio::ip::tcp::acceptor _acceptor;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> _fillers;
    uint16_t _port = 0;
    bool _ready = false;
};

// A port free on both ::1 and 127.0.0.1 at the moment of the call (0 when
// none was found).
uint16_t FindPortFreeOnBoth();

// Lines recorded from transport threads, with waiting.
class EventLog {
public:
    void Add(std::string line);
    std::vector<std::string> Lines() const;
    size_t Count(const std::string& line) const;
    // Waits until `predicate` over the lines holds.
    bool WaitUntil(const std::function<bool(const std::vector<std::string>&)>& predicate,
                   std::chrono::milliseconds timeout = kWait) const;
    bool WaitFor(const std::string& line, std::chrono::milliseconds timeout = kWait) const;
    bool WaitForCount(size_t count, std::chrono::milliseconds timeout = kWait) const;

private:
    mutable std::mutex _lock;
    mutable std::condition_variable _changed;
    std::vector<std::string> _lines;
};

// Transport settings changed from the defaults by `change`.
TeskVorn::Networking::NetWorkerSettings SettingsWith(
    const std::function<void(TeskVorn::Networking::NetWorkerSettings&)>& change);

// Threads of this process now.
size_t ProcessThreadCount();

}  // namespace NetTest
