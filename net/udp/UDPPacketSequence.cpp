/*
 * Collects a frame's packets in any order of arrival, learns the frame's length from the packet
 * marked as last, and joins the bytes once all are there.
 */
#include "net/udp/UDPPacketSequence.h"

namespace TeskVorn::Networking {

bool UDPPacketSequence::Accepts(const UDPPacket& packet) const {
    if (Done || packet.orderId < 0 || Has(packet.orderId)) return false;
    if (End > 0) return packet.orderId < End && !packet.endPacket;
    // With packets 0 and 4 stored, a last packet with order id 3 is turned down, since 4 would lie
    // past the end.
    if (packet.endPacket && !packets.empty() && packets.rbegin()->first > packet.orderId) return false;
    return true;
}

bool UDPPacketSequence::AddPacket(UDPPacket packet) {
    if (!Accepts(packet)) return false;
    if (packets.empty()) _isReliable = packet.reliable;
    if (packet.endPacket) End = packet.orderId + 1;
    // The id is copied first because the packet is moved in the same call that needs it as the
    // key.
    const int32_t orderId = packet.orderId;
    packets.emplace(orderId, std::move(packet));
    // Every stored order id lies below End, so the count tells completeness.
    if (End > 0 && packets.size() == static_cast<size_t>(End)) Done = true;
    return Done;
}

ByteArray UDPPacketSequence::GetData() const {
    size_t total = 0;
    for (const auto& [orderId, packet] : packets) total += packet.rawBytes.size();
    ByteArray data;
    data.reserve(total);
    for (const auto& [orderId, packet] : packets)
        data.insert(data.end(), packet.rawBytes.begin(), packet.rawBytes.end());
    return data;
}

}  // namespace TeskVorn::Networking
