#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "net/core/TimeManager.h"
#include "net/udp/UDPPacket.h"
#include "net/udp/UDPPacketSequence.h"
#include "net/udp/UdpReceiveLimits.h"

namespace TeskVorn::Networking {

// Reassembly of the frames one peer sends, by unique id.
//
// A finished frame's unique id is remembered for at least CACHE_TIME so that
// late copies of its packets are ignored. What a peer can make it hold is
// bounded by UdpReceiveLimits: an unreliable frame that is still unfinished
// CACHE_TIME after its first packet is given up (a lost packet of an
// unreliable frame is never sent again), and a packet that would pass a
// limit is refused. Reliable unfinished frames are never given up, because
// their confirmed packets are not sent again.
class UDPPacketManager {
public:
    static constexpr int64_t CACHE_TIME = 15000;

    // What AddPacket will do with a packet.
    enum class Admission {
        Hold,    // stored: confirm it
        Known,   // a copy of a stored packet or of a finished frame: confirm it, ignore it
        Refuse,  // outside the limits or inconsistent: neither confirmed nor stored
    };

    explicit UDPPacketManager(TimeManager timeMgr, UdpReceiveLimits limits = {});

    Admission Admit(const UDPPacket& packet);

    // Stores the packet when admitted; true when it completed its frame, whose
    // packets are then moved into `completed`.
    bool AddPacket(UDPPacket packet, UDPPacketSequence& completed);

    // Accounting of reliable frames that wait for their turn outside this
    // object (they count against maxHeldBytes).
    void HoldPending(int64_t frameBytes);
    void ReleasePending(int64_t frameBytes);
    void ReleaseAllPending();

    void Clear();

    int64_t HeldBytes() const;
    size_t OpenSequenceCount() const;
    size_t DoneSequenceCount() const;
    const UdpReceiveLimits& Limits() const { return _limits; }

    static int64_t Charge(const UDPPacket& packet) {
        return static_cast<int64_t>(packet.rawBytes.size()) + UdpReceiveLimits::ENTRY_CHARGE;
    }

private:
    struct Tracker {
        int64_t _storeTime;
        uint64_t _uniqueId;
    };

    Admission AdmitLocked(const UDPPacket& packet) const;
    // Forgets finished frames whose time has come (and the oldest ones beyond
    // maxDoneSequences) and gives up unreliable frames left unfinished.
    void ExpireLocked(int64_t now);
    void DropOpenLocked(uint64_t uniqueId);

    mutable std::mutex _lock;
    std::unordered_map<uint64_t, UDPPacketSequence> _packetSeqDic;
    std::unordered_set<uint64_t> _doneIds;
    // Finished frames, oldest first.
    std::deque<Tracker> _trackers;
    // Unreliable unfinished frames by the time of their first packet.
    std::deque<Tracker> _openTrackers;
    TimeManager _timeMgr;
    UdpReceiveLimits _limits;
    int64_t _heldBytes = 0;
    int64_t _pendingBytes = 0;
};

}  // namespace TeskVorn::Networking
