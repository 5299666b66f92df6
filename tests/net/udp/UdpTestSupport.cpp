/*
 * Gives the UDP tests a clock that can run fast, a plain loopback socket for playing the other end
 * by hand, and functions that build and take apart datagrams. Builders and readers share one
 * layout: flags at offset 0, order id at 1, message id at 5 and unique id at 6. Numbered payloads
 * are checked by rebuilding them with the function that wrote them, so both directions follow a
 * change to the pattern.
 */
#include "net/udp/UdpTestSupport.h"

#include <poll.h>

#include "framework/encoding/TeskEndian.h"
#include "framework/util/TeskDateTime.h"

namespace UdpTest {

ScaledClock::ScaledClock(double scale)
    : _start(TeskDateTime::UtcNow()), _realStart(std::chrono::steady_clock::now()), _scale(scale) {}

// The real time since construction is multiplied by the scale and added to the start time, so at
// scale 10 a real 200 ms moves this clock by 2 s.
TeskUtcTime ScaledClock::UtcNow() const {
    const auto real = std::chrono::steady_clock::now() - _realStart;
    const auto scaled = std::chrono::duration_cast<TeskTicks>(real * _scale);
    return _start + scaled;
}

// Port 0 lets the system pick a free port, which can be read back once the socket is bound.
RawUdpPeer::RawUdpPeer() : _socket(_io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    _port = _socket.local_endpoint().port();
}

IPEndPoint RawUdpPeer::EndPoint() const {
    return IPEndPoint(asio::ip::address_v4::loopback(), _port);
}

void RawUdpPeer::SendTo(std::span<const uint8_t> bytes, const IPEndPoint& to) {
    _socket.send_to(asio::buffer(bytes.data(), bytes.size()), to.ToUdp());
}

void RawUdpPeer::SendTo(std::span<const uint8_t> bytes, uint16_t port) {
    SendTo(bytes, IPEndPoint(asio::ip::address_v4::loopback(), port));
}

// The io_context is never run; poll supplies the time-out, and a time-out of 0 just takes what is
// already queued. The buffer is larger than any UDP datagram, so nothing is cut off.
std::optional<Datagram> RawUdpPeer::Receive(std::chrono::milliseconds timeout) {
    pollfd poller{_socket.native_handle(), POLLIN, 0};
    if (::poll(&poller, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    ByteArray buffer(65536);
    asio::ip::udp::endpoint from;
    const size_t length = _socket.receive_from(asio::buffer(buffer), from);
    buffer.resize(length);
    return Datagram{std::move(buffer), IPEndPoint(from)};
}

std::optional<Datagram> RawUdpPeer::ReceiveWhere(const std::function<bool(const Datagram&)>& accept,
                                                 std::chrono::milliseconds timeout) {
    // The deadline is fixed once, so skipped datagrams do not extend the wait. Less than 1 ms left
    // rounds down to 0 and ends it.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        std::optional<Datagram> datagram = Receive(left);
        if (!datagram) return std::nullopt;
        if (accept(*datagram)) return datagram;
    }
}

ByteArray Packet(uint8_t flags, int32_t orderId, VornMsgId msgId, uint64_t uniqueId,
                 std::span<const uint8_t> carried) {
    ByteArray datagram(14);
    datagram[0] = flags;
    TeskEndian::Store(datagram.data() + 1, orderId);
    datagram[5] = static_cast<uint8_t>(msgId);
    TeskEndian::Store(datagram.data() + 6, uniqueId);
    datagram.insert(datagram.end(), carried.begin(), carried.end());
    return datagram;
}

ByteArray SinglePacket(uint8_t flags, std::span<const uint8_t> frameBytes) {
    ByteArray datagram{flags, 0, 0, 0, 0};
    datagram.insert(datagram.end(), frameBytes.begin(), frameBytes.end());
    return datagram;
}

ByteArray ConnectRequestDatagram(const std::string& connectStr, uint64_t uniqueId) {
    const std::string token = NetTest::TokenOf(connectStr);
    ByteArray payload(4);
    TeskEndian::Store(payload.data(), static_cast<int32_t>(token.size()));
    payload.insert(payload.end(), token.begin(), token.end());
    return SinglePacket(2, NetTest::WireFrame(VornMsgId::CONNECT_REQ, uniqueId, payload));
}

ByteArray ConnectResponseDatagram(uint64_t networkId, uint64_t uniqueId) {
    ByteArray payload(8);
    TeskEndian::Store(payload.data(), networkId);
    return SinglePacket(2, NetTest::WireFrame(VornMsgId::CONNECT_RES, uniqueId, payload));
}

uint8_t FlagsOf(const ByteArray& datagram) {
    return datagram.at(0);
}

int32_t OrderIdOf(const ByteArray& datagram) {
    return TeskEndian::Load<int32_t>(datagram.data() + 1);
}

VornMsgId MsgIdOf(const ByteArray& datagram) {
    return static_cast<VornMsgId>(datagram.at(5));
}

// The datagram must reach the end of the unique id, 14 bytes.
uint64_t UniqueIdOf(const ByteArray& datagram) {
    return TeskEndian::Load<uint64_t>(datagram.data() + 6);
}

ByteArray NumberedPayload(uint32_t index, size_t size) {
    ByteArray payload(size);
    // For index 2, byte 4 is 2 * 31 + 4 * 7 = 90. The first four bytes are then replaced by the
    // index itself.
    for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>((index * 31 + i * 7) & 0xFF);
    if (size >= 4) TeskEndian::Store(payload.data(), index);
    return payload;
}

int64_t PayloadIndex(std::span<const uint8_t> payload, size_t size) {
    if (payload.size() < size || size < 4) return -1;
    // Bytes past `size` are not compared, so a longer payload can match by its beginning.
    const uint32_t index = TeskEndian::Load<uint32_t>(payload.data());
    const ByteArray expected = NumberedPayload(index, size);
    return std::equal(expected.begin(), expected.end(), payload.begin()) ? index : -1;
}

}  // namespace UdpTest
