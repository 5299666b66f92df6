#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByte.h"
#include "net/core/NetWorker.h"
#include "net/udp/CachedUdpClient.h"
#include "net/udp/UDPPacket.h"
#include "net/udp/UdpReceiveLimits.h"

namespace TeskVorn::Networking {

class UDPPacketComposer;

// What the reliable UDP transport's client and server share: the packet
// layout, cutting frames into packets, confirmations and the reassembly of
// received packets into frames.
//
// A frame is cut into datagrams of at most PACKET_SIZE bytes. A reliable
// frame carries its sequence id after the frame bytes; each of its packets is
// confirmed by the receiver and sent again until confirmed, and the receiver
// delivers reliable frames in sequence order. Unreliable frames are sent once.
class BaseUDP : public NetWorker {
public:
    static constexpr int32_t FIRST_HEADER_SIZE = UDPPacket::FIRST_HEADER_SIZE;
    static constexpr uint16_t PACKET_SIZE = 508;

    explicit BaseUDP(NetWorkerSettings settings = {});
    BaseUDP(int32_t maxConnections, NetWorkerSettings settings);

    // Every confirmation received, with the peer it came from.
    NetEvent<const PlayerPtr&, const UDPPacket&> messageConfirmed;

    // Flags (1 when reliable), order id 0, the frame's message id and unique id.
    static ByteArray CreateFirstHeader(const FrameStream& frame, bool isReliable);
    // Cuts the next packet out of data from byteIndex: the header's first 5
    // bytes (order id 0) or all 14, then as many data bytes as fit in
    // PACKET_SIZE; writes orderId into the header and sets its last-packet
    // flag when the rest fits. Advances byteIndex.
    static ByteArray CreateSinglePacket(std::span<uint8_t> header, std::span<const uint8_t> data,
                                        int32_t& byteIndex, int32_t orderId, bool& isEndPacket);
    // The first packet of the frame's bytes: the whole datagram of a frame
    // that fits one packet.
    static ByteArray CreateUdpPacket(const FrameStream& frame, bool isReliable);

    // Sends the peer an unreliable DISCONNECT when it is connected.
    void SendDisconnect(const PlayerPtr& netPlayer) override;

    // Sends one datagram to the peer's end point and counts it in
    // _bandwidthOut; false without a socket or end point. Socket errors throw.
    bool SendDatagram(const PlayerPtr& player, std::span<const uint8_t> datagram);

    // Sends the frame to the peer: unreliable frames at once, reliable ones
    // through the peer's send thread. A frame too large for the peer to take
    // is dropped with an error line (false).
    bool SendFrame(const PlayerPtr& player, const FramePtr& frame, bool reliable);

    // A reliable frame was handed to the peer's sender (UdpQueueComposer).
    // The client starts the peer's send thread; a server runs the pass of
    // its own.
    virtual void OnReliableQueued(const PlayerPtr& peer);

    // Confirmations of a reliable frame's packets go to its composer.
    void RegisterComposer(const std::shared_ptr<UDPPacketComposer>& composer);
    void UnregisterComposer(const UDPPacketComposer& composer);
    // Reliable frames sent and not yet confirmed (or not yet dropped by the
    // sender after their confirmation).
    size_t ReliableFramesInFlight();

    // What one peer may make this side hold while reassembling.
    const UdpReceiveLimits& GetReceiveLimits() const { return _receiveLimits; }

protected:
    // What a received datagram turned out to be.
    enum class PacketOutcome { Handled, DisconnectConfirmed };

    // Parses a datagram of the peer (none when shorter than the header) and,
    // for a reliable packet that is not a confirmation, sends its
    // confirmation at once, also for a copy of one already received. A
    // packet outside the receive limits is not confirmed.
    std::optional<UDPPacket> TranscodePacket(const PlayerPtr& peer, const TeskByte& packet);
    // Confirmations, reassembly and delivery of one datagram of a known peer.
    PacketOutcome ProcessDatagram(const PlayerPtr& peer, const TeskByte& datagram);
    // Parses the reassembled frame bytes: an unreliable frame goes to
    // FireRead at once, a reliable one (whose last 8 bytes are its sequence
    // id, which is not left in the payload) through the peer's ordered
    // delivery. Frame bytes too short for a frame throw.
    void PacketSequenceComplete(const PlayerPtr& netPlayer, const ByteArray& data, bool isReliable);
    void OnMessageConfirmed(const PlayerPtr& player, const UDPPacket& packet);

    std::shared_ptr<CachedUdpClient> GetUdpNet() const;
    void SetUdpNet(std::shared_ptr<CachedUdpClient> udpNet);

    std::shared_ptr<BaseUDP> SelfUdp() { return std::static_pointer_cast<BaseUDP>(shared_from_this()); }

private:
    const UdpReceiveLimits _receiveLimits;
    mutable std::mutex _udpNetLock;
    std::shared_ptr<CachedUdpClient> _udpNet;
    std::mutex _composerLock;
    // Reliable frames being sent, by unique id.
    std::multimap<uint64_t, std::weak_ptr<UDPPacketComposer>> _composers;
};

}  // namespace TeskVorn::Networking
