/*
 * Turns received bytes into packet fields and packet fields back into header bytes. Parse reads
 * what WriteHeader lays out, and CreateConfirmation uses WriteHeader to send a packet's identity
 * back with one more flag set. Both directions share the offset constants, so a layout change must
 * keep them in step.
 */
#include "net/udp/UDPPacket.h"

#include "framework/encoding/TeskEndian.h"

namespace TeskVorn::Networking {

uint8_t UDPPacket::Flags() const {
    uint8_t flags = 0;
    if (reliable) flags |= RELIABLE_FLAG;
    if (endPacket) flags |= END_PACKET_FLAG;
    if (isConfirmation) flags |= CONFIRMATION_FLAG;
    return flags;
}

std::optional<UDPPacket> UDPPacket::Parse(std::span<const uint8_t> datagram) {
    if (datagram.size() < static_cast<size_t>(HEADER_SIZE)) return std::nullopt;
    UDPPacket packet;
    const uint8_t flags = datagram[0];
    packet.reliable = (flags & RELIABLE_FLAG) != 0;
    packet.endPacket = (flags & END_PACKET_FLAG) != 0;
    packet.isConfirmation = (flags & CONFIRMATION_FLAG) != 0;
    packet.orderId = TeskEndian::Load<int32_t>(datagram.data() + ORDER_ID_OFFSET);
    packet.msgId = static_cast<VornMsgId>(datagram[MSG_ID_OFFSET]);
    packet.uniqueId = TeskEndian::Load<uint64_t>(datagram.data() + UNIQUE_ID_OFFSET);
    // With order id 0 the message id and unique id belong to the frame bytes, so they are read
    // above and still kept in rawBytes. A 20-byte datagram therefore yields 15 bytes for order id
    // 0 and 6 for a later packet.
    const size_t carriedFrom = packet.orderId == 0 ? FIRST_HEADER_SIZE : HEADER_SIZE;
    packet.rawBytes.assign(datagram.begin() + static_cast<std::ptrdiff_t>(carriedFrom), datagram.end());
    return packet;
}

ByteArray UDPPacket::CreateConfirmation() const {
    ByteArray confirmation(HEADER_SIZE);
    WriteHeader(confirmation.data(), static_cast<uint8_t>(Flags() | CONFIRMATION_FLAG), orderId, msgId,
                uniqueId);
    return confirmation;
}

void UDPPacket::WriteHeader(uint8_t* destination, uint8_t flags, int32_t orderId, VornMsgId msgId,
                            uint64_t uniqueId) {
    destination[0] = flags;
    TeskEndian::Store(destination + ORDER_ID_OFFSET, orderId);
    destination[MSG_ID_OFFSET] = static_cast<uint8_t>(msgId);
    TeskEndian::Store(destination + UNIQUE_ID_OFFSET, uniqueId);
}

}  // namespace TeskVorn::Networking
