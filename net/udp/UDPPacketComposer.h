#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "net/core/NetworkingPlayer.h"
#include "net/frame/FrameStream.h"
#include "net/udp/UDPPacket.h"

namespace TeskVorn::Networking {

class BaseUDP;

// One outgoing frame cut into packets. An unreliable frame is sent at once
// and forgotten. A reliable one (the frame followed by the peer's next
// sequence id) is handed to the peer's send thread, which calls SendPackets
// until every packet has been confirmed.
class UDPPacketComposer : public std::enable_shared_from_this<UDPPacketComposer> {
public:
    // Builds the packets and starts sending (Initialize). Socket errors of an
    // unreliable send throw.
    static std::shared_ptr<UDPPacketComposer> Create(const std::shared_ptr<BaseUDP>& clientWorker,
                                                     const PlayerPtr& player, const FramePtr& frame,
                                                     bool reliable);
    ~UDPPacketComposer();
    UDPPacketComposer(const UDPPacketComposer&) = delete;
    UDPPacketComposer& operator=(const UDPPacketComposer&) = delete;

    // Sends every packet not yet confirmed whose resend interval (the peer's
    // round trip, at least 500 and at most 10000 ms) has passed since its
    // last send at timestep; a packet never sent is always due. Each send
    // lowers byteLimit by the datagram's length; false as soon as a due
    // packet finds byteLimit spent. Socket errors throw.
    bool SendPackets(int64_t timestep, int32_t& byteLimit);

    // A confirmation from the networker: ignored unless it is for this
    // frame and came from this composer's peer. The confirmed packet is
    // forgotten and its round trip becomes the peer's; once none is left the
    // peer's send thread is told to drop this composer.
    void MessageConfirmed(const PlayerPtr& player, const UDPPacket& packet);

    uint64_t UniqueId() const { return _uniqueId; }
    bool IsReliable() const { return _isReliable; }
    // Packets not yet confirmed.
    size_t PendingPacketCount() const;

    const std::weak_ptr<BaseUDP> ClientWorker;
    // The destination (weak: the peer's send thread holds the composer).
    const std::weak_ptr<NetworkingPlayer> Player;
    const FramePtr Frame;

private:
    UDPPacketComposer(const std::shared_ptr<BaseUDP>& clientWorker, const PlayerPtr& player,
                      const FramePtr& frame, bool reliable);
    void Initialize(const PlayerPtr& player);
    void CreatePackets(const PlayerPtr& player);

    const bool _isReliable;
    const uint64_t _uniqueId;
    mutable std::mutex _packetLock;
    // Packets not yet confirmed, by order id.
    std::map<int32_t, std::shared_ptr<UDPPacket>> _packetDic;
};

}  // namespace TeskVorn::Networking
