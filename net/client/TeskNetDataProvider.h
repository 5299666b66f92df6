#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "net/client/TeskNetPacket.h"
#include "net/core/NetEvent.h"
#include "net/core/NetWorker.h"

// A lighter way to take data from a networker: received data frames are
// queued, _onPacketReceived is raised on the transport thread, and the owner
// takes the queue with DequeuePackets on its own thread.
class TeskNetDataProvider {
public:
    using NetWorkerPtr = TeskVorn::Networking::NetWorkerPtr;
    using PlayerPtr = TeskVorn::Networking::PlayerPtr;

private:
    // Shared with the transport's handler, which may still run while the
    // provider goes away.
    struct Inbox {
        std::mutex lock;
        std::deque<TeskNetPacket> queue;
        TeskVorn::Networking::NetEvent<> onPacketReceived;
        void OnByteDataReceived(const PlayerPtr& player, const TeskVorn::Networking::FramePtr& frame);
    };

    std::shared_ptr<Inbox> _inbox;

public:
    TeskNetDataProvider();
    ~TeskNetDataProvider();
    TeskNetDataProvider(const TeskNetDataProvider&) = delete;
    TeskNetDataProvider& operator=(const TeskNetDataProvider&) = delete;

    // Raised on the transport thread after each queued packet.
    TeskVorn::Networking::NetEvent<>& _onPacketReceived;

    // Drops any previous networker (as ClearNetworker) and takes data from
    // this one.
    void Init(const NetWorkerPtr& networker);
    std::vector<TeskNetPacket> DequeuePackets();
    void SendByteData(std::span<const uint8_t> data, const PlayerPtr& target, bool reliable);
    // The network id of the networker's Me; 0 without one.
    uint64_t GetPlayerId() const;
    void Destroy() { ClearNetworker(); }
    // Unsubscribes, disconnects the networker and drops it.
    void ClearNetworker();

private:
    mutable std::mutex _networkerLock;
    NetWorkerPtr _networker;
    uint64_t _subscription = 0;
};
