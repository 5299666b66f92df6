/*
 * Wraps one blocking Asio UDP socket that can be opened, used from several threads, closed and
 * opened again. Init builds and binds a socket before publishing it in _socket, and the sends,
 * receives and option calls then work on it under a shared hold of _socketLock. Init and Close
 * take the lock exclusively to replace or remove the socket, so it cannot vanish in the middle of
 * a call. The disposed flag turns calls away as soon as closing begins, before the socket itself
 * is gone.
 */
#include "net/udp/CachedUdpClient.h"

#include <sys/socket.h>

#include <mutex>
#include <stdexcept>

#include <asio/ip/multicast.hpp>
#include <asio/ip/unicast.hpp>

#include "net/core/NetIoContext.h"
#include "net/udp/UdpSocketException.h"

namespace TeskVorn::Networking {

CachedUdpClient::~CachedUdpClient() {
    Close();
}

asio::io_context& CachedUdpClient::Io() const {
    // The default context is asked for only when none was given, so a client with its own context
    // does not touch the shared one.
    return (_context ? _context : NetIoContext::Default())->Io();
}

bool CachedUdpClient::Init(AddressFamily family, int port, bool /*isServer*/) {
    if (port < 0 || port > 65535) return false;
    // Waits for running operations to finish, as the old socket is about to be destroyed.
    std::unique_lock lock(_socketLock);
    if (_socket) {
        asio::error_code ignored;
        _socket->close(ignored);
        _socket.reset();
    }
    _family = family;
    _isUseConnect = false;
    // Opened and bound as a local object and moved into _socket only on success. After a failure
    // _socket stays empty, and RequireOpen rejects later calls.
    asio::ip::udp::socket socket(Io());
    const asio::ip::udp protocol =
        family == AddressFamily::InterNetworkV6 ? asio::ip::udp::v6() : asio::ip::udp::v4();
    asio::error_code ec;
    socket.open(protocol, ec);
    if (!ec) socket.bind({AnyAddressOf(family), static_cast<uint16_t>(port)}, ec);
    if (ec) ThrowSocketError(ec);
    _socket.emplace(std::move(socket));
    _recBuffer.Attach(ByteArray(RECEIVE_BUFFER_SIZE));
    // Cleared last, which makes a client usable again after Close.
    disposed = false;
    return true;
}

TeskByte& CachedUdpClient::Receive(IPEndPoint& remote) {
    // Held for the whole blocking wait, so the socket cannot be destroyed under the reader.
    // Senders share the lock and are not held up.
    std::shared_lock lock(_socketLock);
    RequireOpen();
    // The reader owns the buffer: receive straight into its storage.
    _recBuffer.ResetPointer();
    asio::ip::udp::endpoint from;
    asio::error_code ec;
    size_t received = _socket->receive_from(asio::buffer(&_recBuffer[0], RECEIVE_BUFFER_SIZE), from, 0, ec);
    // Tested before ec, because a read woken by shutdown can return zero bytes without an error
    // and would pass for an empty datagram.
    if (disposed) throw UdpSocketException(UdpSocketException::SHUTDOWN, "The socket has been shut down");
    if (ec) ThrowSocketError(ec);
    _recBuffer.SetSize(static_cast<int32_t>(received));
    remote = IPEndPoint(from);
    return _recBuffer;
}

int32_t CachedUdpClient::Send(const uint8_t* dgram, int32_t bytes,
                              const std::optional<IPEndPoint>& endPoint) {
    if (dgram == nullptr) throw std::invalid_argument("dgram is null");
    // A connected client must send without an end point, even to the host it is connected to.
    if (endPoint && _isUseConnect)
        throw std::invalid_argument("Cannot send packets to an arbitrary host while connected.");
    std::shared_lock lock(_socketLock);
    RequireOpen();
    return SendLocked(dgram, bytes, endPoint);
}

// Call with _socketLock held and the socket open. A send without an end point relies on an earlier
// Connect.
int32_t CachedUdpClient::SendLocked(const uint8_t* dgram, int32_t bytes,
                                    const std::optional<IPEndPoint>& endPoint) {
    auto sendOnce = [&](asio::error_code& ec) {
        auto buffer = asio::buffer(dgram, static_cast<size_t>(bytes));
        return endPoint ? _socket->send_to(buffer, endPoint->ToUdp(), 0, ec) : _socket->send(buffer, 0, ec);
    };
    asio::error_code ec;
    size_t sent = sendOnce(ec);
    // Linux refuses a send to a broadcast address with this error until the option is set. The
    // option stays on for later sends, and a second refusal is thrown like other errors.
    if (ec == asio::error::access_denied) {
        asio::error_code ignored;
        _socket->set_option(asio::socket_base::broadcast(true), ignored);
        ec.clear();
        sent = sendOnce(ec);
    }
    if (ec) ThrowSocketError(ec);
    return static_cast<int32_t>(sent);
}

int32_t CachedUdpClient::Send(const uint8_t* dgram, int32_t bytes, const std::string& hostname, int port) {
    if (dgram == nullptr) throw std::invalid_argument("dgram is null");
    if (port < 0 || port > 65535) throw std::invalid_argument("port");
    // Resolving happens before _socketLock is taken, so a slow name lookup does not hold up Close.
    asio::ip::udp::resolver resolver(Io());
    asio::error_code ec;
    auto results = resolver.resolve(hostname, std::to_string(port), ec);
    if (ec) ThrowSocketError(ec);
    if (results.empty()) throw UdpSocketException(ec.value(), "No address for " + hostname);
    return Send(dgram, bytes, IPEndPoint(results.begin()->endpoint()));
}

void CachedUdpClient::Connect(const std::optional<IPEndPoint>& endPoint) {
    if (!endPoint) throw std::invalid_argument("endPoint");
    // A shared hold is enough: the socket object stays in place, and _isUseConnect is atomic.
    std::shared_lock lock(_socketLock);
    RequireOpen();
    ConnectLocked(endPoint->ToUdp());
}

void CachedUdpClient::Connect(const std::optional<asio::ip::address>& address, int port) {
    if (!address) throw std::invalid_argument("addr");
    if (port < 0 || port > 65535) throw std::invalid_argument("port");
    Connect(IPEndPoint(*address, static_cast<uint16_t>(port)));
}

void CachedUdpClient::Connect(const std::string& hostname, int port) {
    if (port < 0 || port > 65535) throw std::invalid_argument("port");
    asio::ip::udp::resolver resolver(Io());
    asio::error_code ec;
    auto results = resolver.resolve(hostname, std::to_string(port), ec);
    if (ec) ThrowSocketError(ec);
    // Counts the addresses still to try. With three results it reads 2, 1 and 0 inside the loop,
    // so only the third failure closes the client and is rethrown; the first two move on to the
    // next address.
    size_t left = results.size();
    for (const auto& entry : results) {
        --left;
        try {
            Connect(IPEndPoint(entry.endpoint()));
            return;
        } catch (const UdpSocketException&) {
            if (left == 0) {
                Close();
                throw;
            }
        }
    }
    // Reached only when the lookup gave no addresses, since the last entry either returns or
    // throws.
    throw UdpSocketException(0, "No address for " + hostname);
}

void CachedUdpClient::ConnectLocked(const asio::ip::udp::endpoint& endPoint) {
    asio::error_code ec;
    _socket->connect(endPoint, ec);
    if (ec == asio::error::access_denied) {
        asio::error_code ignored;
        _socket->set_option(asio::socket_base::broadcast(true), ignored);
        ec.clear();
        _socket->connect(endPoint, ec);
    }
    if (ec) ThrowSocketError(ec);
    // Set only after success, so a failed Connect leaves sends to explicit end points allowed.
    _isUseConnect = true;
}

IPEndPoint CachedUdpClient::GetLocalEndPoint() const {
    std::shared_lock lock(_socketLock);
    RequireOpen();
    asio::error_code ec;
    auto local = _socket->local_endpoint(ec);
    if (ec) ThrowSocketError(ec);
    return IPEndPoint(local);
}

void CachedUdpClient::Close() {
    // The exchange lets one caller through when several threads close at once.
    if (disposed.exchange(true)) return;
    {
        // Wakes a reader blocked in Receive; shutting down an unconnected
        // datagram socket reports an error but still wakes it.
        std::shared_lock lock(_socketLock);
        if (_socket) ::shutdown(_socket->native_handle(), SHUT_RDWR);
    }
    // The shared hold above must be released first, as a thread cannot upgrade it. This line then
    // waits until the woken reader and running sends have left.
    std::unique_lock lock(_socketLock);
    if (_socket) {
        asio::error_code ignored;
        _socket->close(ignored);
        _socket.reset();
    }
}

void CachedUdpClient::RequireOpen() const {
    // The flag is checked too, because _socket still exists between the start of Close and its
    // exclusive section.
    if (!_socket || disposed)
        throw UdpSocketException(UdpSocketException::SHUTDOWN, "The socket has been shut down");
}

void CachedUdpClient::ThrowSocketError(const asio::error_code& ec) {
    // A refused permission gets the class's own code; other errors keep the platform's number.
    const int code = ec == asio::error::access_denied ? UdpSocketException::ACCESS_DENIED : ec.value();
    throw UdpSocketException(code, ec.message());
}

namespace {

template <class Option>
Option GetOption(const std::optional<asio::ip::udp::socket>& socket) {
    // Without a socket, or when the read fails, the option keeps its default value, which reads as
    // false or 0.
    Option option;
    asio::error_code ec;
    if (socket) socket->get_option(option, ec);
    return option;
}

template <class Option>
void SetOption(std::optional<asio::ip::udp::socket>& socket, const Option& option) {
    asio::error_code ec;
    // Without a socket this does nothing and throws nothing.
    if (socket) socket->set_option(option, ec);
    if (ec) throw UdpSocketException(ec.value(), ec.message());
}

}  // namespace

int32_t CachedUdpClient::Available() const {
    std::shared_lock lock(_socketLock);
    RequireOpen();
    asio::error_code ec;
    // On Linux this is the size of the next waiting datagram, not the sum of those queued.
    size_t available = _socket->available(ec);
    if (ec) ThrowSocketError(ec);
    return static_cast<int32_t>(available);
}

bool CachedUdpClient::GetEnableBroadcast() const {
    std::shared_lock lock(_socketLock);
    return GetOption<asio::socket_base::broadcast>(_socket).value();
}

void CachedUdpClient::SetEnableBroadcast(bool enable) {
    std::shared_lock lock(_socketLock);
    SetOption(_socket, asio::socket_base::broadcast(enable));
}

bool CachedUdpClient::GetDontFragment() const {
    std::shared_lock lock(_socketLock);
    if (!_socket || _family != AddressFamily::InterNetwork) return false;
    // Stays 0 if the call fails, which differs from IP_PMTUDISC_DO and so reads as false.
    int value = 0;
    socklen_t size = sizeof(value);
    ::getsockopt(_socket->native_handle(), IPPROTO_IP, IP_MTU_DISCOVER, &value, &size);
    return value == IP_PMTUDISC_DO;
}

void CachedUdpClient::SetDontFragment(bool dontFragment) {
    std::shared_lock lock(_socketLock);
    if (!_socket) return;
    // WANT lets the kernel fragment a datagram that exceeds the path MTU, while DO makes such a
    // send fail. The IPv6 option uses the same two numbers.
    int value = dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_WANT;
    if (_family == AddressFamily::InterNetwork)
        ::setsockopt(_socket->native_handle(), IPPROTO_IP, IP_MTU_DISCOVER, &value, sizeof(value));
    else
        ::setsockopt(_socket->native_handle(), IPPROTO_IPV6, IPV6_MTU_DISCOVER, &value, sizeof(value));
}

bool CachedUdpClient::GetExclusiveAddressUse() const {
    std::shared_lock lock(_socketLock);
    // Exclusive use is the inverse of address reuse, so a client without a socket reports true.
    return !GetOption<asio::socket_base::reuse_address>(_socket).value();
}

void CachedUdpClient::SetExclusiveAddressUse(bool exclusive) {
    std::shared_lock lock(_socketLock);
    SetOption(_socket, asio::socket_base::reuse_address(!exclusive));
}

bool CachedUdpClient::GetMulticastLoopback() const {
    std::shared_lock lock(_socketLock);
    return GetOption<asio::ip::multicast::enable_loopback>(_socket).value();
}

void CachedUdpClient::SetMulticastLoopback(bool loopback) {
    std::shared_lock lock(_socketLock);
    SetOption(_socket, asio::ip::multicast::enable_loopback(loopback));
}

int32_t CachedUdpClient::GetTtl() const {
    std::shared_lock lock(_socketLock);
    // The hops option covers the IPv4 TTL and the IPv6 hop limit, so both families share this pair
    // of methods.
    return GetOption<asio::ip::unicast::hops>(_socket).value();
}

void CachedUdpClient::SetTtl(int32_t ttl) {
    std::shared_lock lock(_socketLock);
    SetOption(_socket, asio::ip::unicast::hops(ttl));
}

}  // namespace TeskVorn::Networking
