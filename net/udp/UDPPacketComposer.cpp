/*
 * Cuts a frame into datagrams and sends them, once for an unreliable frame and repeatedly for a
 * reliable one. Create builds the packets, then either sends them directly or registers the
 * composer with the networker and queues it at the peer. From then on SendPackets sends what is
 * due while MessageConfirmed removes what has arrived, both working on the packet map under
 * _packetLock. When the map becomes empty, the composer is unregistered and its id removed from
 * the peer's state.
 */
#include "net/udp/UDPPacketComposer.h"

#include <algorithm>
#include <vector>

#include "net/core/NetConstants.h"
#include "net/udp/BaseUDP.h"
#include "net/udp/UdpPeerState.h"

namespace TeskVorn::Networking {
namespace {

constexpr int32_t MAX_RESEND_INTERVAL = 10000;

}  // namespace

std::shared_ptr<UDPPacketComposer> UDPPacketComposer::Create(const std::shared_ptr<BaseUDP>& clientWorker,
                                                             const PlayerPtr& player, const FramePtr& frame,
                                                             bool reliable) {
    // Initialize is a separate step because it calls shared_from_this, which works only once a
    // shared_ptr owns the object, so not in the constructor.
    std::shared_ptr<UDPPacketComposer> composer(new UDPPacketComposer(clientWorker, player, frame, reliable));
    composer->Initialize(player);
    return composer;
}

UDPPacketComposer::UDPPacketComposer(const std::shared_ptr<BaseUDP>& clientWorker, const PlayerPtr& player,
                                     const FramePtr& frame, bool reliable)
    : ClientWorker(clientWorker),
      Player(player),
      Frame(frame),
      _isReliable(reliable),
      _uniqueId(frame->_uniqueId) {}

UDPPacketComposer::~UDPPacketComposer() {
    // Only reliable composers are registered in Initialize, so only they have something to undo
    // here.
    if (!_isReliable) return;
    if (auto worker = ClientWorker.lock()) worker->UnregisterComposer(*this);
}

void UDPPacketComposer::CreatePackets(const PlayerPtr& player) {
    // The sequence id is taken once, while the packets are built, so every resend repeats the same
    // bytes and the same id.
    ByteArray bytes = _isReliable ? Frame->CreateSqnFrameBytes(UdpPeerState::Of(*player).GetNextSqnId())
                                  : Frame->GetFrameBytes();
    ByteArray header = BaseUDP::CreateFirstHeader(*Frame, _isReliable);
    int32_t byteIndex = 0;
    int32_t orderId = 0;
    // The body runs before the test, so a packet is built even for empty frame bytes. The loop
    // ends only because CreateSinglePacket moves byteIndex forward.
    do {
        bool isEndPacket = false;
        auto packet = std::make_shared<UDPPacket>();
        packet->rawBytes = BaseUDP::CreateSinglePacket(header, bytes, byteIndex, orderId, isEndPacket);
        packet->reliable = _isReliable;
        packet->endPacket = isEndPacket;
        packet->orderId = orderId;
        packet->msgId = Frame->_msgId;
        packet->uniqueId = _uniqueId;
        _packetDic.emplace(orderId, std::move(packet));
        ++orderId;
    } while (byteIndex < static_cast<int32_t>(bytes.size()));
}

void UDPPacketComposer::Initialize(const PlayerPtr& player) {
    auto worker = ClientWorker.lock();
    if (!worker || !player) return;
    CreatePackets(player);
    if (!_isReliable) {
        std::map<int32_t, std::shared_ptr<UDPPacket>> packets;
        {
            std::lock_guard lock(_packetLock);
            packets.swap(_packetDic);
        }
        for (const auto& [orderId, packet] : packets) worker->SendDatagram(player, packet->rawBytes);
        return;
    }
    // Registration comes before queueing, so the networker already has the composer when it
    // reaches the peer's queue.
    worker->RegisterComposer(shared_from_this());
    UdpPeerState::Of(*player).QueueComposer(shared_from_this());
}

bool UDPPacketComposer::SendPackets(int64_t timestep, int32_t& byteLimit) {
    auto worker = ClientWorker.lock();
    auto player = Player.lock();
    // With the networker or the peer gone there is nothing to send, which does not count as a
    // spent budget.
    if (!worker || !player) return true;
    // A round trip of 120 ms gives 500, one of 800 gives 800, and one of 60000 is cut to 10000.
    const int32_t interval =
        std::min(std::max(RESEND_INTERVAL, player->RoundTripLatency.load()), MAX_RESEND_INTERVAL);
    bool withinBudget = true;
    std::vector<std::shared_ptr<UDPPacket>> due;
    {
        std::lock_guard lock(_packetLock);
        for (const auto& [orderId, packet] : _packetDic) {
            if (packet->LastSentTimestep != 0 && timestep < packet->LastSentTimestep + interval) continue;
            // The budget is tested before it is lowered, so the last packet may overshoot it. With
            // byteLimit 100 and two due packets of 1000 bytes, the first is sent and leaves -900,
            // and the second makes the result false.
            if (byteLimit <= 0) {
                withinBudget = false;
                break;
            }
            byteLimit -= static_cast<int32_t>(packet->rawBytes.size());
            packet->LastSentTimestep = timestep;
            ++packet->retryCount;
            due.push_back(packet);
        }
    }
    // rawBytes never changes after the packet is built, so it can be read
    // outside the lock even when a confirmation removes the packet meanwhile.
    for (const auto& packet : due) worker->SendDatagram(player, packet->rawBytes);
    return withinBudget;
}

void UDPPacketComposer::MessageConfirmed(const PlayerPtr& player, const UDPPacket& packet) {
    auto destination = Player.lock();
    if (packet.uniqueId != _uniqueId || !player || player != destination) return;
    int64_t lastSent = 0;
    bool removed = false;
    bool noneLeft = false;
    {
        std::lock_guard lock(_packetLock);
        auto found = _packetDic.find(packet.orderId);
        if (found != _packetDic.end()) {
            lastSent = found->second->LastSentTimestep;
            _packetDic.erase(found);
            removed = true;
            noneLeft = _packetDic.empty();
        }
    }
    // A repeated confirmation finds no packet and stops here, so the round trip and the cleanup
    // below are not touched twice.
    if (!removed) return;
    auto worker = ClientWorker.lock();
    // The difference is meaningful only if the timestep given to SendPackets comes from this same
    // clock.
    if (worker && lastSent != 0)
        player->RoundTripLatency = static_cast<int32_t>(worker->Time.GetAppTimeMs() - lastSent);
    if (!noneLeft) return;
    if (worker) worker->UnregisterComposer(*this);
    UdpPeerState::Of(*player).RemoveComposerId(_uniqueId);
}

size_t UDPPacketComposer::PendingPacketCount() const {
    std::lock_guard lock(_packetLock);
    return _packetDic.size();
}

}  // namespace TeskVorn::Networking
