/*
 * Moves received data frames from the transport's thread to whichever thread the owner reads on.
 * Init subscribes a handler that queues into the inbox and then raises _onPacketReceived;
 * DequeuePackets drains that queue. The queue and the networker pointer have separate locks, and
 * neither is held while packet handlers run or data is sent.
 */
#include "net/client/TeskNetDataProvider.h"

#include "net/client/ByteDataSender.h"

using namespace TeskVorn::Networking;

// The public event is a reference into the inbox, so _inbox must stay declared before it to be
// constructed first.
TeskNetDataProvider::TeskNetDataProvider()
    : _inbox(std::make_shared<Inbox>()), _onPacketReceived(_inbox->onPacketReceived) {}

TeskNetDataProvider::~TeskNetDataProvider() {
    ClearNetworker();
}

void TeskNetDataProvider::Inbox::OnByteDataReceived(const PlayerPtr& player, const FramePtr& frame) {
    {
        std::lock_guard guard(lock);
        queue.push_back(TeskNetPacket{player, frame});
    }
    // Raised after the lock is released, so a subscriber can call DequeuePackets, which takes the
    // same non-recursive mutex.
    onPacketReceived.Raise();
}

void TeskNetDataProvider::Init(const NetWorkerPtr& networker) {
    ClearNetworker();
    if (!networker) return;
    // The handler holds the inbox weakly: a frame arriving after the provider is gone finds
    // nothing to lock and is dropped.
    std::weak_ptr<Inbox> inbox = _inbox;
    uint64_t subscription =
        networker->_byteDataReceived.Add([inbox](const PlayerPtr& player, const FramePtr& frame) {
            if (auto target = inbox.lock()) target->OnByteDataReceived(player, frame);
        });
    std::lock_guard lock(_networkerLock);
    _networker = networker;
    _subscription = subscription;
}

std::vector<TeskNetPacket> TeskNetDataProvider::DequeuePackets() {
    std::deque<TeskNetPacket> taken;
    {
        std::lock_guard lock(_inbox->lock);
        // Swapping keeps the lock short; the packets are moved into the vector outside it.
        taken.swap(_inbox->queue);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

void TeskNetDataProvider::SendByteData(std::span<const uint8_t> data, const PlayerPtr& /*target*/,
                                       bool reliable) {
    NetWorkerPtr networker;
    {
        std::lock_guard lock(_networkerLock);
        networker = _networker;
    }
    SendByteDataFrame(networker, data, reliable);
}

uint64_t TeskNetDataProvider::GetPlayerId() const {
    std::lock_guard lock(_networkerLock);
    if (!_networker) return 0;
    PlayerPtr me = _networker->GetMe();
    return me ? me->_networkId : 0;
}

void TeskNetDataProvider::ClearNetworker() {
    NetWorkerPtr networker;
    uint64_t subscription = 0;
    {
        std::lock_guard lock(_networkerLock);
        // The swap leaves _networker null, so a repeated call, such as Destroy followed by the
        // destructor, returns early instead of disconnecting twice.
        networker.swap(_networker);
        subscription = _subscription;
    }
    if (!networker) return;
    // A raise already under way works on its own snapshot, so a last frame may still be queued
    // after this.
    networker->_byteDataReceived.Remove(subscription);
    networker->Disconnect();
}
