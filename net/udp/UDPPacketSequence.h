#pragma once

#include <cstdint>
#include <map>

#include "framework/encoding/ByteArray.h"
#include "net/udp/UDPPacket.h"

namespace TeskVorn::Networking {

// The packets of one incoming frame, by order id.
class UDPPacketSequence {
public:
    // Taken from the first packet stored.
    bool _isReliable = false;
    // Order id of the last packet + 1; 0 until the last packet has arrived.
    int32_t End = 0;
    std::map<int32_t, UDPPacket> packets;
    bool Done = false;

    // Whether AddPacket would store the packet: false once the frame is done,
    // for an order id already stored or at or past the known end, and for a
    // last packet that would leave stored packets past the end it gives.
    bool Accepts(const UDPPacket& packet) const;
    bool Has(int32_t orderId) const { return packets.count(orderId) != 0; }

    // Stores the packet when it is accepted; true when the frame became
    // complete with it.
    bool AddPacket(UDPPacket packet);

    // The frame bytes: the packets' bytes in order id order.
    ByteArray GetData() const;
};

}  // namespace TeskVorn::Networking
