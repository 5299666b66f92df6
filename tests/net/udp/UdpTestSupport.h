#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/encoding/ByteArray.h"
#include "framework/util/TeskClock.h"
#include "net/base/IPEndPoint.h"
#include "net/frame/VornMsgId.h"
#include "support/net/NetTestSupport.h"

namespace UdpTest {

using namespace std::chrono_literals;
using TeskVorn::Networking::IPEndPoint;
using TeskVorn::Networking::VornMsgId;

// A clock that runs `scale` times faster than the wall clock, from now on.
class ScaledClock final : public TeskClock {
public:
    explicit ScaledClock(double scale);
    TeskUtcTime UtcNow() const override;

private:
    TeskUtcTime _start;
    std::chrono::steady_clock::time_point _realStart;
    double _scale;
};

struct Datagram {
    ByteArray bytes;
    IPEndPoint from;
};

// A scripted datagram socket on 127.0.0.1 with receive time-outs.
class RawUdpPeer {
public:
    RawUdpPeer();
    uint16_t Port() const { return _port; }
    IPEndPoint EndPoint() const;
    void SendTo(std::span<const uint8_t> bytes, const IPEndPoint& to);
    void SendTo(std::span<const uint8_t> bytes, uint16_t port);
    std::optional<Datagram> Receive(std::chrono::milliseconds timeout = NetTest::kWait);
    // Receives until a datagram passes `accept`; others are skipped.
    std::optional<Datagram> ReceiveWhere(const std::function<bool(const Datagram&)>& accept,
                                         std::chrono::milliseconds timeout = NetTest::kWait);

private:
    asio::io_context _io;
    asio::ip::udp::socket _socket;
    uint16_t _port = 0;
};

// One datagram of the transport with the full 14-byte header.
ByteArray Packet(uint8_t flags, int32_t orderId, VornMsgId msgId, uint64_t uniqueId,
                 std::span<const uint8_t> carried = {});
// The datagram of a frame that fits one packet: 5 header bytes, then the frame.
ByteArray SinglePacket(uint8_t flags, std::span<const uint8_t> frameBytes);
// The connect request a client sends.
ByteArray ConnectRequestDatagram(const std::string& connectStr, uint64_t uniqueId = 0);
// An unreliable CONNECT_RES carrying the network id.
ByteArray ConnectResponseDatagram(uint64_t networkId, uint64_t uniqueId = 1);

// Header fields of a datagram (the packet with order id 0 carries the frame's
// message and unique id at the same offsets).
uint8_t FlagsOf(const ByteArray& datagram);
int32_t OrderIdOf(const ByteArray& datagram);
VornMsgId MsgIdOf(const ByteArray& datagram);
uint64_t UniqueIdOf(const ByteArray& datagram);

// A payload of `size` bytes whose content tells its index.
ByteArray NumberedPayload(uint32_t index, size_t size);
// The index NumberedPayload wrote; -1 when the content does not match.
int64_t PayloadIndex(std::span<const uint8_t> payload, size_t size);

}  // namespace UdpTest
