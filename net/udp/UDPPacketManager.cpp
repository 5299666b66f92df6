/*
 * Decides which incoming packets to keep, collects them per unique id and hands out each frame
 * once it is complete. Admit only answers the question, while AddPacket asks it again and stores.
 * Both first expire old entries, so time moves on only when packets arrive. Public methods that
 * touch the shared state take _lock, and the helpers ending in Locked expect it to be held
 * already.
 */
#include "net/udp/UDPPacketManager.h"

namespace TeskVorn::Networking {

UDPPacketManager::UDPPacketManager(TimeManager timeMgr, UdpReceiveLimits limits)
    : _timeMgr(std::move(timeMgr)), _limits(limits) {}

UDPPacketManager::Admission UDPPacketManager::Admit(const UDPPacket& packet) {
    const int64_t now = _timeMgr.GetAppTimeMs();
    std::lock_guard lock(_lock);
    ExpireLocked(now);
    return AdmitLocked(packet);
}

UDPPacketManager::Admission UDPPacketManager::AdmitLocked(const UDPPacket& packet) const {
    // Finished ids are checked first, because their packets are gone from _packetSeqDic and a late
    // copy would otherwise open a new sequence for the same frame.
    if (_doneIds.count(packet.uniqueId) != 0) return Admission::Known;
    if (packet.orderId < 0 || packet.orderId > _limits.MaxOrderId()) return Admission::Refuse;
    auto found = _packetSeqDic.find(packet.uniqueId);
    if (found != _packetSeqDic.end()) {
        if (found->second.Has(packet.orderId)) return Admission::Known;
        if (!found->second.Accepts(packet)) return Admission::Refuse;
    } else if (_packetSeqDic.size() >= static_cast<size_t>(_limits.maxOpenSequences)) {
        return Admission::Refuse;
    }
    if (_heldBytes + _pendingBytes + Charge(packet) > _limits.maxHeldBytes) return Admission::Refuse;
    return Admission::Hold;
}

bool UDPPacketManager::AddPacket(UDPPacket packet, UDPPacketSequence& completed) {
    const int64_t now = _timeMgr.GetAppTimeMs();
    std::lock_guard lock(_lock);
    ExpireLocked(now);
    // The lock is released between Admit and this call, so an earlier answer may be out of date
    // and is worked out again.
    if (AdmitLocked(packet) != Admission::Hold) return false;

    auto [entry, created] = _packetSeqDic.try_emplace(packet.uniqueId);
    UDPPacketSequence& sequence = entry->second;
    if (created && !packet.reliable) _openTrackers.push_back({now, packet.uniqueId});
    // The charge is taken before the packet is moved away, since it depends on the size of
    // rawBytes.
    _heldBytes += Charge(packet);
    if (!sequence.AddPacket(std::move(packet))) return false;

    for (const auto& [orderId, held] : sequence.packets) _heldBytes -= Charge(held);
    // The id is copied because erasing the entry below destroys its key.
    const uint64_t uniqueId = entry->first;
    completed = std::move(sequence);
    _packetSeqDic.erase(entry);
    _doneIds.insert(uniqueId);
    _trackers.push_back({now + CACHE_TIME, uniqueId});
    ExpireLocked(now);
    return true;
}

void UDPPacketManager::ExpireLocked(int64_t now) {
    // Done trackers store the time they end, open trackers the time they began. A frame finished
    // at 1000 is forgotten at 16000, and an unreliable one begun at 1000 is given up at 16000 too.
    while (!_trackers.empty() && (_trackers.front()._storeTime <= now ||
                                  _trackers.size() > static_cast<size_t>(_limits.maxDoneSequences))) {
        _doneIds.erase(_trackers.front()._uniqueId);
        _trackers.pop_front();
    }
    while (!_openTrackers.empty() && _openTrackers.front()._storeTime + CACHE_TIME <= now) {
        DropOpenLocked(_openTrackers.front()._uniqueId);
        _openTrackers.pop_front();
    }
}

void UDPPacketManager::DropOpenLocked(uint64_t uniqueId) {
    auto found = _packetSeqDic.find(uniqueId);
    if (found == _packetSeqDic.end()) return;  // finished meanwhile
    for (const auto& [orderId, held] : found->second.packets) _heldBytes -= Charge(held);
    _packetSeqDic.erase(found);
}

void UDPPacketManager::HoldPending(int64_t frameBytes) {
    std::lock_guard lock(_lock);
    _pendingBytes += frameBytes + UdpReceiveLimits::ENTRY_CHARGE;
}

void UDPPacketManager::ReleasePending(int64_t frameBytes) {
    std::lock_guard lock(_lock);
    _pendingBytes -= frameBytes + UdpReceiveLimits::ENTRY_CHARGE;
    // A release that arrives after ReleaseAllPending would push the sum below zero and so raise
    // the effective limit.
    if (_pendingBytes < 0) _pendingBytes = 0;
}

void UDPPacketManager::ReleaseAllPending() {
    std::lock_guard lock(_lock);
    _pendingBytes = 0;
}

void UDPPacketManager::Clear() {
    std::lock_guard lock(_lock);
    _packetSeqDic.clear();
    _doneIds.clear();
    _trackers.clear();
    _openTrackers.clear();
    _heldBytes = 0;
}

int64_t UDPPacketManager::HeldBytes() const {
    std::lock_guard lock(_lock);
    return _heldBytes + _pendingBytes;
}

size_t UDPPacketManager::OpenSequenceCount() const {
    std::lock_guard lock(_lock);
    return _packetSeqDic.size();
}

size_t UDPPacketManager::DoneSequenceCount() const {
    std::lock_guard lock(_lock);
    return _doneIds.size();
}

}  // namespace TeskVorn::Networking
