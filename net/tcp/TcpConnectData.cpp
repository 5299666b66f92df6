/*
 * Puts the use of one TCP socket behind _socketLock, so that starting, sending and closing can
 * come from different threads. The Start methods hand work to Asio and return at once; the Send
 * methods finish before they return. PrepareConnected has to run once the socket is connected,
 * because TrySend and the SendEvery loop rely on calls that report a full buffer instead of
 * waiting. Close sets _isClosed for good, and from then on the start and send methods refuse.
 */
#include "net/tcp/TcpConnectData.h"

#include <poll.h>

#include <chrono>

#include <asio/buffer.hpp>

namespace TeskVorn::Networking {

namespace {

// Sends every byte on the non-blocking socket, calling `waitWritable` (an
// error ends the send) whenever its buffer is full.
template <class WaitWritable>
asio::error_code SendEvery(asio::ip::tcp::socket& socket, std::span<const uint8_t> bytes,
                           WaitWritable waitWritable) {
    asio::error_code ec;
    while (!bytes.empty()) {
        size_t sent = socket.send(asio::buffer(bytes.data(), bytes.size()), 0, ec);
        // A full buffer is no failure: the result of the wait replaces the code, and the same
        // bytes are tried again.
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            ec = waitWritable();
            if (ec) return ec;
            continue;
        }
        if (ec) return ec;
        // With 5000 bytes and a send that takes 3000, the next round offers the remaining 2000.
        bytes = bytes.subspan(sent);
    }
    return ec;
}

}  // namespace

// _executor is declared before _socket, so it is read before the socket is moved from.
TcpConnectData::TcpConnectData(asio::ip::tcp::socket socket)
    : _executor(socket.get_executor()), _socket(std::move(socket)) {}

bool TcpConnectData::StartConnect(const asio::ip::tcp::endpoint& endPoint, ConnectHandler handler) {
    std::lock_guard lock(_socketLock);
    // is_open is not tested here because async_connect opens a socket that is not open yet.
    if (_isClosed) return false;
    _socket.async_connect(endPoint, std::move(handler));
    return true;
}

bool TcpConnectData::StartReceive(IoHandler handler) {
    std::lock_guard lock(_socketLock);
    if (_isClosed || !_socket.is_open()) return false;
    // The bytes land in the shared _buff, so the handler must use them before the next receive
    // starts.
    _socket.async_receive(asio::buffer(_buff), std::move(handler));
    return true;
}

bool TcpConnectData::StartSend(const std::vector<asio::const_buffer>& buffers, IoHandler handler) {
    std::lock_guard lock(_socketLock);
    if (_isClosed || !_socket.is_open()) return false;
    // Asio does not copy the bytes, so the caller keeps them alive until the handler runs.
    _socket.async_send(buffers, std::move(handler));
    return true;
}

asio::error_code TcpConnectData::TrySend(const std::vector<asio::const_buffer>& buffers, size_t& sent) {
    sent = 0;
    std::lock_guard lock(_socketLock);
    if (_isClosed || !_socket.is_open()) return asio::error::not_connected;
    asio::error_code ec;
    sent = _socket.send(buffers, 0, ec);
    // A full socket thus returns success with sent at 0, and the caller has to look at sent.
    if (ec == asio::error::would_block || ec == asio::error::try_again) ec.clear();
    return ec;
}

asio::error_code TcpConnectData::SendAll(std::span<const uint8_t> bytes) {
    std::lock_guard lock(_socketLock);
    if (_isClosed || !_socket.is_open()) return asio::error::not_connected;
    return SendEvery(_socket, bytes, [this] {
        asio::error_code ec;
        // This wait has no time limit and holds _socketLock, so a Close from another thread waits
        // too.
        _socket.wait(asio::socket_base::wait_write, ec);
        return ec;
    });
}

asio::error_code TcpConnectData::SendAllWithin(std::span<const uint8_t> bytes, int limitMs) {
    // Taken before the lock, so time spent waiting for it counts: with limitMs 100 and 30 ms for
    // the lock, about 70 ms remain.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    std::lock_guard lock(_socketLock);
    if (_isClosed || !_socket.is_open()) return asio::error::not_connected;
    return SendEvery(_socket, bytes, [this, deadline]() -> asio::error_code {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Part of the bytes may already be sent by now. With limitMs 0 the first full buffer ends
        // here, without a poll.
        if (left.count() <= 0) return asio::error::timed_out;
        pollfd waitFor{_socket.native_handle(), POLLOUT, 0};
        if (::poll(&waitFor, 1, static_cast<int>(left.count())) <= 0) return asio::error::timed_out;
        return {};
    });
}

void TcpConnectData::PrepareConnected() {
    std::lock_guard lock(_socketLock);
    asio::error_code ignored;
    _socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    _socket.non_blocking(true, ignored);
}

void TcpConnectData::Close() {
    std::lock_guard lock(_socketLock);
    if (_isClosed) return;
    _isClosed = true;
    asio::error_code ignored;
    _socket.close(ignored);
}

void TcpConnectData::Shutdown() {
    std::lock_guard lock(_socketLock);
    // _isClosed stays false after a shutdown, so Close is still needed to release the socket.
    if (_isClosed) return;
    asio::error_code ignored;
    _socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
}

bool TcpConnectData::IsClosed() const {
    std::lock_guard lock(_socketLock);
    return _isClosed;
}

bool TcpConnectData::IsNetworkThread() const {
    // target gives null when the executor is of another type, and the answer is then false.
    const auto* executor = _executor.target<asio::io_context::executor_type>();
    return executor && executor->running_in_this_thread();
}

std::optional<IPEndPoint> TcpConnectData::LocalEndPoint() const {
    std::lock_guard lock(_socketLock);
    asio::error_code ec;
    auto ep = _socket.local_endpoint(ec);
    if (ec) return std::nullopt;
    return IPEndPoint(ep);
}

std::optional<IPEndPoint> TcpConnectData::RemoteEndPoint() const {
    std::lock_guard lock(_socketLock);
    asio::error_code ec;
    auto ep = _socket.remote_endpoint(ec);
    if (ec) return std::nullopt;
    return IPEndPoint(ep);
}

}  // namespace TeskVorn::Networking
