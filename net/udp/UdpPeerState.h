#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "net/core/NetworkingPlayer.h"
#include "net/core/PeerTransportState.h"
#include "net/frame/FrameStream.h"
#include "net/threading/AutoResetEvent.h"
#include "net/udp/UDPPacketManager.h"

namespace TeskVorn::Networking {

class UDPPacketComposer;

// The reliable-UDP state of one peer: reassembly of the frames it sends,
// ordered delivery of its reliable frames, and the send thread that sends and
// resends the reliable frames meant for it. The peer owns it (Of makes it on
// first use).
class UdpPeerState : public PeerTransportState {
public:
    explicit UdpPeerState(NetworkingPlayer& peer);
    ~UdpPeerState() override;
    UdpPeerState(const UdpPeerState&) = delete;
    UdpPeerState& operator=(const UdpPeerState&) = delete;

    static UdpPeerState& Of(NetworkingPlayer& peer) { return peer.GetTransportState<UdpPeerState>(); }

    // Reassembly of the frames this peer sends.
    UDPPacketManager& PacketManager() { return _packetManager; }

    // --- Sending reliable frames ---
    // Hands a reliable frame to this peer's sender, dropped when the peer is
    // not connected: on a client the peer's send thread, which starts with
    // the first one; on a server the server's send passes (the networker's
    // OnReliableQueued decides).
    void QueueComposer(std::shared_ptr<UDPPacketComposer> composer);
    // Starts the peer's send thread unless it runs already.
    void StartSendThread();
    // What the sender takes at each pass: the frames handed over and the
    // unique ids of frames confirmed since the last pass.
    std::vector<std::shared_ptr<UDPPacketComposer>> TakeReliableComposers();
    std::vector<uint64_t> TakeConfirmedComposerIds();
    // Tells the send thread that every packet of the frame was confirmed.
    void RemoveComposerId(uint64_t uniqueId);
    // Drops the frames handed over and wakes the send thread (which ends
    // once the peer is not connected).
    void ClearComposers();
    void OnDisconnect() override { ClearComposers(); }

    // --- Ordered delivery of reliable frames (touched by one read thread) ---
    // 0, 1, 2 ... per peer.
    uint64_t GetNextSqnId() { return static_cast<uint64_t>(++_genSqnId); }
    uint64_t GetReadSqnId() const { return _currentSqnId; }
    // Delivers the frame through the networker's FireRead when its sequence
    // id is the next one (then any stored frames that follow), stores it when
    // it is ahead, and drops it as a duplicate when it is behind.
    void AddNetMsgSqn(const FramePtr& frame);
    void ClearReadPending();
    // Frames stored until the ones before them arrive.
    size_t ReadPendingCount() const { return _readPending.size(); }

private:
    // Runs the send passes of a client's peer: sends and resends its
    // reliable packets within the send budget, and pings an idle server.
    void RunSendThread();

    NetworkingPlayer& _peer;
    UDPPacketManager _packetManager;

    std::atomic<bool> _isSendThreadStart{false};
    Threading::AutoResetEvent _sendEvent;
    std::mutex _reliableComposersLock;
    std::vector<std::shared_ptr<UDPPacketComposer>> _reliableComposers;
    std::mutex _removeComposerIdsLock;
    std::vector<uint64_t> _removeComposerIds;

    std::atomic<int64_t> _genSqnId{-1};
    uint64_t _currentSqnId = 0;
    std::map<uint64_t, FramePtr> _readPending;
};

}  // namespace TeskVorn::Networking
