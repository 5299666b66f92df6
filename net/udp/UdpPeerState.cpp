// The reliable-UDP state of one peer: the composers handed over by senders,
// the per-peer send thread, and the ordered delivery of received frames.

#include "net/udp/UdpPeerState.h"

#include <chrono>
#include <map>
#include <vector>

#include "framework/log/TeskLog.h"
#include "net/core/NetConstants.h"
#include "net/core/NetWorker.h"
#include "net/threading/Task.h"
#include "net/udp/UDPPacketComposer.h"

namespace TeskVorn::Networking {
namespace {

constexpr int64_t MIN_PASS_INTERVAL = 10;
constexpr int64_t BUDGET_PERIOD = 100;

}  // namespace

UdpPeerState::UdpPeerState(NetworkingPlayer& peer)
    : _peer(peer),
      _packetManager(peer.GetNetworker() ? peer.GetNetworker()->Time : TimeManager(),
                     peer.GetNetworker() ? UdpReceiveLimits::ForSettings(peer.GetNetworker()->GetSettings())
                                         : UdpReceiveLimits()) {}

UdpPeerState::~UdpPeerState() = default;

void UdpPeerState::QueueComposer(std::shared_ptr<UDPPacketComposer> composer) {
    if (!_peer._isConnected) return;
    {
        std::lock_guard lock(_reliableComposersLock);
        _reliableComposers.push_back(std::move(composer));
    }
    _sendEvent.Set();
    if (!_isSendThreadStart.exchange(true)) {
        // The peer, and with it this state, lives until the thread ends.
        auto peer = _peer.shared_from_this();
        Threading::Task::Queue([peer, this] { RunSendThread(); });
    }
}

void UdpPeerState::RemoveComposerId(uint64_t uniqueId) {
    {
        std::lock_guard lock(_removeComposerIdsLock);
        _removeComposerIds.push_back(uniqueId);
    }
    _sendEvent.Set();
}

void UdpPeerState::ClearComposers() {
    {
        std::lock_guard lock(_reliableComposersLock);
        _reliableComposers.clear();
    }
    _sendEvent.Set();
}

void UdpPeerState::RunSendThread() {
    using std::chrono::milliseconds;
    auto networker = _peer.GetNetworker();
    if (!networker) return;
    const bool isClient = !networker->IsServer();
    // Frames sent once in full and waiting for their confirmations.
    std::map<uint64_t, std::shared_ptr<UDPPacketComposer>> resendTable;
    // Frames taken over but not yet sent once in full, in hand-over order.
    std::vector<std::shared_ptr<UDPPacketComposer>> pending;
    int64_t lastPassStart = 0;
    int64_t budgetFilled = 0;
    int32_t byteLimit = 0;
    int64_t nextResend = 0;
    int64_t nextPing = 0;
    try {
        while (_peer._isConnected) {
            int64_t now = networker->Time.GetAppTimeMs();
            if (now - lastPassStart < MIN_PASS_INTERVAL) {
                _sendEvent.WaitOne(milliseconds(MIN_PASS_INTERVAL));
                continue;
            }
            lastPassStart = now;
            // The clock counts whole ms, so a wait of exactly one period must
            // already count as a period that has passed; otherwise each
            // timed wait below would take two waits to come due.
            if (now - budgetFilled >= BUDGET_PERIOD) {
                byteLimit = SEND_BYTE_LIMIT;
                budgetFilled = now;
            }

            std::vector<uint64_t> removeIds;
            {
                std::lock_guard lock(_removeComposerIdsLock);
                removeIds.swap(_removeComposerIds);
            }
            for (uint64_t uniqueId : removeIds) resendTable.erase(uniqueId);

            bool active = false;
            if (now >= nextResend) {
                active = !resendTable.empty();
                for (const auto& [uniqueId, composer] : resendTable)
                    if (!composer->SendPackets(now, byteLimit)) break;
                nextResend = now + RESEND_INTERVAL;
            }

            {
                std::lock_guard lock(_reliableComposersLock);
                pending.insert(pending.end(), _reliableComposers.begin(), _reliableComposers.end());
                _reliableComposers.clear();
            }
            if (!pending.empty()) {
                active = true;
                size_t sent = 0;
                while (sent < pending.size() && pending[sent]->SendPackets(now, byteLimit)) ++sent;
                for (size_t i = 0; i < sent; ++i) resendTable.emplace(pending[i]->UniqueId(), pending[i]);
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(sent));
            }

            if (isClient) {
                if (active) {
                    nextPing = now + _peer.PingInterval;
                } else if (now >= nextPing) {
                    networker->SendPing();
                    nextPing = now + _peer.PingInterval;
                }
            }

            if (byteLimit <= 0)
                _sendEvent.WaitOne(milliseconds(BUDGET_PERIOD));
            else if (!pending.empty())
                _sendEvent.WaitOne(milliseconds(MIN_PASS_INTERVAL));
            else if (!resendTable.empty())
                _sendEvent.WaitOne(milliseconds(RESEND_INTERVAL));
            else if (isClient)
                _sendEvent.WaitOne(milliseconds(_peer.PingInterval));
            else
                _sendEvent.WaitOne();
        }
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[UdpPeerState:RunSendThread]\tException:") + e.what());
    }
    networker->Disconnect(_peer.shared_from_this());
    TeskLog::Log(LogLevel::Test, "[UdpPeerState:RunSendThread]\tEnd");
}

void UdpPeerState::AddNetMsgSqn(const FramePtr& frame) {
    auto networker = _peer.GetNetworker();
    if (frame->_sqnId < _currentSqnId) return;  // a duplicate of a delivered frame
    if (frame->_sqnId > _currentSqnId) {
        // Frames waiting for their turn count against what the peer may make
        // this side hold.
        FramePtr& slot = _readPending[frame->_sqnId];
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
        FramePtr pending = next->second;
        _readPending.erase(next);
        _packetManager.ReleasePending(pending->_streamData.Size());
        ++_currentSqnId;
        if (networker) networker->FireRead(pending, self);
    }
}

void UdpPeerState::ClearReadPending() {
    _readPending.clear();
    _packetManager.ReleaseAllPending();
}

}  // namespace TeskVorn::Networking
