// The reliable-UDP state of one peer: the composers handed over by senders,
// the per-peer send thread of a client, and the ordered delivery of received
// frames.

#include "net/udp/UdpPeerState.h"

#include <chrono>
#include <vector>

#include "framework/log/TeskLog.h"
#include "net/core/NetConstants.h"
#include "net/core/NetWorker.h"
#include "net/threading/Task.h"
#include "net/udp/BaseUDP.h"
#include "net/udp/UDPPacketComposer.h"
#include "net/udp/UdpSendPass.h"

namespace TeskVorn::Networking {

// Without a networker the peer gets a default clock and the default receive limits.
UdpPeerState::UdpPeerState(NetworkingPlayer& peer)
    : _peer(peer),
      _packetManager(peer.GetNetworker() ? peer.GetNetworker()->Time : TimeManager(),
                     peer.GetNetworker() ? UdpReceiveLimits::ForSettings(peer.GetNetworker()->GetSettings())
                                         : UdpReceiveLimits()) {}

UdpPeerState::~UdpPeerState() = default;

// The event wakes a client's send thread, while OnReliableQueued lets a server post its pass. The
// composer is stored first, so whichever runs finds it, and the lock is already free by then.
void UdpPeerState::QueueComposer(std::shared_ptr<UDPPacketComposer> composer) {
    if (!_peer._isConnected) return;
    {
        std::lock_guard lock(_reliableComposersLock);
        _reliableComposers.push_back(std::move(composer));
    }
    _sendEvent.Set();
    if (auto udp = std::dynamic_pointer_cast<BaseUDP>(_peer.GetNetworker()))
        udp->OnReliableQueued(_peer.shared_from_this());
}

void UdpPeerState::StartSendThread() {
    // The exchange lets one caller start the thread even when several come at once. The flag is
    // never reset, so a state starts its thread at most once.
    if (!_isSendThreadStart.exchange(true)) {
        // The peer, and with it this state, lives until the thread ends.
        auto peer = _peer.shared_from_this();
        Threading::Task::Queue([peer, this] { RunSendThread(); });
    }
}

std::vector<std::shared_ptr<UDPPacketComposer>> UdpPeerState::TakeReliableComposers() {
    std::vector<std::shared_ptr<UDPPacketComposer>> taken;
    std::lock_guard lock(_reliableComposersLock);
    // Swapping empties the list in one short step, so threads queueing frames hardly wait and each
    // composer is taken once.
    taken.swap(_reliableComposers);
    return taken;
}

std::vector<uint64_t> UdpPeerState::TakeConfirmedComposerIds() {
    std::vector<uint64_t> taken;
    std::lock_guard lock(_removeComposerIdsLock);
    taken.swap(_removeComposerIds);
    return taken;
}

void UdpPeerState::RemoveComposerId(uint64_t uniqueId) {
    {
        std::lock_guard lock(_removeComposerIdsLock);
        _removeComposerIds.push_back(uniqueId);
    }
    // Wakes the thread so that the id reaches the next pass, which erases the frame from its
    // resend table.
    _sendEvent.Set();
}

void UdpPeerState::ClearComposers() {
    {
        std::lock_guard lock(_reliableComposersLock);
        _reliableComposers.clear();
    }
    // The thread may be in a long wait; waking it lets it see that the peer is no longer
    // connected.
    _sendEvent.Set();
}

void UdpPeerState::RunSendThread() {
    auto networker = _peer.GetNetworker();
    if (!networker) return;
    UdpSendPass pass(!networker->IsServer(), _peer.PingInterval);
    try {
        while (_peer._isConnected) {
            const std::optional<int64_t> wait =
                pass.Run(networker->Time.GetAppTimeMs(), TakeReliableComposers(), TakeConfirmedComposerIds(),
                         [&] { networker->SendPing(); });
            // A new frame or a confirmation ends the wait early. If that is too soon after the
            // last pass, Run sends nothing and asks for another short wait.
            if (wait)
                _sendEvent.WaitOne(std::chrono::milliseconds(*wait));
            else
                _sendEvent.WaitOne();
        }
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[UdpPeerState:RunSendThread]\tException:") + e.what());
    }
    // Reached after a socket error as well as after a normal end, so a failed send also
    // disconnects.
    networker->Disconnect(_peer.shared_from_this());
    TeskLog::Log(LogLevel::Test, "[UdpPeerState:RunSendThread]\tEnd");
}

// With _currentSqnId 3, frames 5 and 4 are stored; when 3 arrives, 3, 4 and 5 are delivered in
// that order and the next id is 6.
void UdpPeerState::AddNetMsgSqn(const FramePtr& frame) {
    auto networker = _peer.GetNetworker();
    if (frame->_sqnId < _currentSqnId) return;  // a duplicate of a delivered frame
    if (frame->_sqnId > _currentSqnId) {
        // Frames waiting for their turn count against what the peer may make
        // this side hold.
        FramePtr& slot = _readPending[frame->_sqnId];
        // A second copy of a waiting frame replaces the first, whose bytes are given back so that
        // the frame is charged once.
        if (slot) _packetManager.ReleasePending(slot->_streamData.Size());
        slot = frame;
        _packetManager.HoldPending(frame->_streamData.Size());
        return;
    }
    PlayerPtr self = _peer.shared_from_this();
    if (networker) networker->FireRead(frame, self);
    ++_currentSqnId;
    for (auto next = _readPending.find(_currentSqnId); next != _readPending.end();
         next = _readPending.find(_currentSqnId)) {
        // Taken out before delivery, and the map is searched afresh each turn, so a handler that
        // clears the map leaves no dangling iterator.
        FramePtr pending = next->second;
        _readPending.erase(next);
        _packetManager.ReleasePending(pending->_streamData.Size());
        ++_currentSqnId;
        if (networker) networker->FireRead(pending, self);
    }
}

void UdpPeerState::ClearReadPending() {
    _readPending.clear();
    // The charge has to fall with the map, or the peer would keep paying for frames no longer
    // held.
    _packetManager.ReleaseAllPending();
}

}  // namespace TeskVorn::Networking
