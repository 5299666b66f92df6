#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>

#include <asio/ip/udp.hpp>

#include "framework/encoding/TeskByte.h"
#include "net/base/AddressFamily.h"
#include "net/base/IPEndPoint.h"
#include "net/core/NetIoContext.h"

namespace TeskVorn::Networking {

// A datagram socket with one reusable 64 KiB receive buffer.
//
// Receive blocks one reader thread while any number of threads send; Close
// wakes the reader (which then fails with SHUTDOWN) and waits until no
// operation uses the socket any more before closing it.
class CachedUdpClient {
public:
    static constexpr int32_t RECEIVE_BUFFER_SIZE = 65536;

    // The socket belongs to the clients' shared execution context, or to the
    // one given (a server's, so that it starts no thread of the clients').
    CachedUdpClient() = default;
    explicit CachedUdpClient(std::shared_ptr<NetIoContext> context) : _context(std::move(context)) {}
    ~CachedUdpClient();
    CachedUdpClient(const CachedUdpClient&) = delete;
    CachedUdpClient& operator=(const CachedUdpClient&) = delete;

    // False for a port above 65535. Otherwise closes any previous socket,
    // opens one of the family bound to its "any" address and the port (0:
    // any free port) and returns true; a failure to open or bind throws
    // UdpSocketException. isServer changes nothing on this platform.
    bool Init(AddressFamily family, int port, bool isServer);

    // Blocks for one datagram. Returns the shared receive buffer holding it
    // (read position 0, Size() the datagram's length), valid until the next
    // Receive, and the sender's end point. Throws UdpSocketException
    // (SHUTDOWN on a closed client).
    TeskByte& Receive(IPEndPoint& remote);

    // Sends to the end point, or without one to the connected end point.
    // Throws std::invalid_argument for an absent dgram ("dgram is null") and
    // for an end point while connected ("Cannot send packets to an arbitrary
    // host while connected."), UdpSocketException for a socket error (a
    // refused permission is retried once with broadcast enabled).
    int32_t Send(const uint8_t* dgram, int32_t bytes, const std::optional<IPEndPoint>& endPoint);
    int32_t Send(std::span<const uint8_t> dgram, const std::optional<IPEndPoint>& endPoint) {
        return Send(dgram.data(), static_cast<int32_t>(dgram.size()), endPoint);
    }
    // Resolves hostname and sends to its first address.
    int32_t Send(const uint8_t* dgram, int32_t bytes, const std::string& hostname, int port);

    // Fixes the remote end point. An absent end point throws
    // std::invalid_argument("endPoint"), an absent address "addr", a port
    // above 65535 "port". The host-name form tries each resolved address and
    // closes the socket when the last fails.
    void Connect(const std::optional<IPEndPoint>& endPoint);
    void Connect(const std::optional<asio::ip::address>& address, int port);
    void Connect(const std::string& hostname, int port);

    // Throws UdpSocketException (SHUTDOWN) on a closed client.
    IPEndPoint GetLocalEndPoint() const;
    // Closes the socket once; later calls do nothing.
    void Close();
    bool IsClosed() const { return disposed.load(); }

    // Bytes waiting to be read.
    int32_t Available() const;
    bool GetEnableBroadcast() const;
    void SetEnableBroadcast(bool enable);
    bool GetDontFragment() const;
    void SetDontFragment(bool dontFragment);
    bool GetExclusiveAddressUse() const;
    void SetExclusiveAddressUse(bool exclusive);
    bool GetMulticastLoopback() const;
    void SetMulticastLoopback(bool loopback);
    int32_t GetTtl() const;
    void SetTtl(int32_t ttl);

private:
    // Throws SHUTDOWN unless a socket is open. Call with _socketLock held.
    void RequireOpen() const;
    int32_t SendLocked(const uint8_t* dgram, int32_t bytes, const std::optional<IPEndPoint>& endPoint);
    void ConnectLocked(const asio::ip::udp::endpoint& endPoint);
    [[noreturn]] static void ThrowSocketError(const asio::error_code& ec);

    asio::io_context& Io() const;

    const std::shared_ptr<NetIoContext> _context;
    std::atomic<bool> _isUseConnect{false};
    // Shared by every operation, exclusive to open and close the socket.
    mutable std::shared_mutex _socketLock;
    // Mutable: reading an option needs the native handle.
    mutable std::optional<asio::ip::udp::socket> _socket;
    AddressFamily _family = AddressFamily::InterNetworkV6;
    TeskByte _recBuffer;
    std::atomic<bool> disposed{false};
};

}  // namespace TeskVorn::Networking
