#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/ip/tcp.hpp>

#include "framework/encoding/ByteArray.h"
#include "net/base/IPEndPoint.h"
#include "net/tcp/TcpMessage.h"

namespace TeskVorn::Networking {

// The socket and read state of one TCP peer. Every operation on the socket
// goes through this object under its lock, so that sends, receives and
// closing may come from different threads.
class TcpConnectData {
public:
    static constexpr int32_t BUFFER_SIZE = 1024;
    using IoHandler = std::function<void(const asio::error_code&, size_t)>;
    using ConnectHandler = std::function<void(const asio::error_code&)>;

    // A connected socket must be prepared with PrepareConnected.
    explicit TcpConnectData(asio::ip::tcp::socket socket);
    TcpConnectData(const TcpConnectData&) = delete;
    TcpConnectData& operator=(const TcpConnectData&) = delete;

    // --- Read state, touched only by the one receive completion in flight ---
    // Every receive asks for at most BUFFER_SIZE bytes.
    std::array<uint8_t, BUFFER_SIZE> _buff{};
    // Leftover bytes followed by newly received ones; grows when needed.
    ByteArray _useBuff = ByteArray(BUFFER_SIZE);
    // 1 to 12 bytes that do not yet make a whole header; empty when none.
    ByteArray _fracBuff;
    // The frame being assembled.
    std::unique_ptr<TcpMessage> _msg;

    // --- Socket operations; false when the socket is closed or the
    // operation could not be started ---
    bool StartConnect(const asio::ip::tcp::endpoint& endPoint, ConnectHandler handler);
    bool StartReceive(IoHandler handler);
    // Sends some of the bytes of the buffers, in order; the handler learns
    // how many.
    bool StartSend(const std::vector<asio::const_buffer>& buffers, IoHandler handler);
    // Sends what the socket takes at once without waiting; sent tells how
    // many bytes. A full socket is not an error.
    asio::error_code TrySend(const std::vector<asio::const_buffer>& buffers, size_t& sent);
    // Sends all bytes before returning.
    asio::error_code SendAll(std::span<const uint8_t> bytes);
    // Sends all bytes, waiting at most limitMs in all for the socket to take
    // them (0: only what it takes at once); timed_out when it did not.
    asio::error_code SendAllWithin(std::span<const uint8_t> bytes, int limitMs);
    // Sets the options of a connected socket: no send delay, and calls that
    // never wait (TrySend).
    void PrepareConnected();
    // Closes the socket; pending operations complete with an error.
    void Close();
    // Shuts down both directions without closing.
    void Shutdown();
    bool IsClosed() const;
    // Whether the calling thread is one of those that run the socket's
    // completions.
    bool IsNetworkThread() const;
    std::optional<IPEndPoint> LocalEndPoint() const;
    std::optional<IPEndPoint> RemoteEndPoint() const;

private:
    const asio::any_io_executor _executor;
    mutable std::mutex _socketLock;
    asio::ip::tcp::socket _socket;
    bool _isClosed = false;
};

}  // namespace TeskVorn::Networking
