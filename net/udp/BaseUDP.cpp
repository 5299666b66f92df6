/*
 * Moves frames over UDP in both directions for one end of a connection. An outgoing frame passes
 * the size check in SendFrame and goes to a UDPPacketComposer, while SendDatagram hands single
 * datagrams to the socket. An incoming datagram runs through ProcessDatagram, which gives
 * confirmations to the composers registered under their unique id and data packets to the peer's
 * packet manager until a sequence is complete. _udpNetLock guards the socket pointer and
 * _composerLock the composer map, and neither is held while a datagram is sent or a composer is
 * told of a confirmation.
 */
#include "net/udp/BaseUDP.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/log/TeskLog.h"
#include "net/udp/UDPPacketComposer.h"
#include "net/udp/UDPPacketManager.h"
#include "net/udp/UdpPeerState.h"

namespace TeskVorn::Networking {

BaseUDP::BaseUDP(NetWorkerSettings settings)
    : NetWorker(std::move(settings)), _receiveLimits(UdpReceiveLimits::ForSettings(_settings)) {}

BaseUDP::BaseUDP(int32_t maxConnections, NetWorkerSettings settings)
    : NetWorker(maxConnections, std::move(settings)),
      _receiveLimits(UdpReceiveLimits::ForSettings(_settings)) {}

// --- Cutting frames into packets ---------------------------------------------

ByteArray BaseUDP::CreateFirstHeader(const FrameStream& frame, bool isReliable) {
    ByteArray header(UDPPacket::HEADER_SIZE);
    UDPPacket::WriteHeader(header.data(), isReliable ? UDPPacket::RELIABLE_FLAG : 0, 0, frame._msgId,
                           frame._uniqueId);
    return header;
}

// With 600 data bytes, order id 0 takes 5 header bytes and 503 data bytes and leaves byteIndex at
// 503. Order id 1 then takes 14 header bytes and the remaining 97, a last packet of 111 bytes. The
// header is changed in place, so one buffer can serve a whole run of packets.
ByteArray BaseUDP::CreateSinglePacket(std::span<uint8_t> header, std::span<const uint8_t> data,
                                      int32_t& byteIndex, int32_t orderId, bool& isEndPacket) {
    const int32_t headerLength = orderId == 0 ? FIRST_HEADER_SIZE : UDPPacket::HEADER_SIZE;
    const int32_t remaining = static_cast<int32_t>(data.size()) - byteIndex;
    const int32_t packetLength = std::min<int32_t>(PACKET_SIZE, remaining + headerLength);
    // A packet filled to exactly 508 bytes still ends the sequence: at order id 0, 503 remaining
    // bytes fit and 504 need another packet.
    isEndPacket = remaining + headerLength < PACKET_SIZE + 1;
    // The flag is cleared as well as set because the header may come from an earlier call.
    if (isEndPacket)
        header[0] |= UDPPacket::END_PACKET_FLAG;
    else
        header[0] &= static_cast<uint8_t>(~UDPPacket::END_PACKET_FLAG);
    TeskEndian::Store(header.data() + UDPPacket::ORDER_ID_OFFSET, orderId);
    ByteArray packet(static_cast<size_t>(packetLength));
    std::copy_n(header.begin(), headerLength, packet.begin());
    const int32_t carried = packetLength - headerLength;
    std::copy_n(data.begin() + byteIndex, carried, packet.begin() + headerLength);
    byteIndex += carried;
    return packet;
}

// Cuts once, with order id 0, so at most 503 frame bytes are carried. Pass only frames that fit.
ByteArray BaseUDP::CreateUdpPacket(const FrameStream& frame, bool isReliable) {
    ByteArray header = CreateFirstHeader(frame, isReliable);
    int32_t byteIndex = 0;
    bool isEndPacket = false;
    return CreateSinglePacket(header, frame.GetFrameSpan(), byteIndex, 0, isEndPacket);
}

// --- Sending ---------------------------------------------------------------------

std::shared_ptr<CachedUdpClient> BaseUDP::GetUdpNet() const {
    // The caller gets its own shared pointer, so the socket object outlives a SetUdpNet(nullptr)
    // made by another thread meanwhile.
    std::lock_guard lock(_udpNetLock);
    return _udpNet;
}

void BaseUDP::SetUdpNet(std::shared_ptr<CachedUdpClient> udpNet) {
    std::lock_guard lock(_udpNetLock);
    _udpNet = std::move(udpNet);
}

bool BaseUDP::SendDatagram(const PlayerPtr& player, std::span<const uint8_t> datagram) {
    auto udpNet = GetUdpNet();
    if (!udpNet || !player || !player->_endPoint) return false;
    const int32_t sent = udpNet->Send(datagram, player->_endPoint);
    _bandwidthOut += static_cast<uint64_t>(sent);
    return true;
}

void BaseUDP::SendDisconnect(const PlayerPtr& netPlayer) {
    if (!netPlayer || !netPlayer->_isConnected) return;
    FrameStream frame(VornMsgId::DISCONNECT, GetNewUniqueMsgId(), {}, false);
    // A failed send is only logged, so the caller can go on to close the connection.
    try {
        SendDatagram(netPlayer, CreateUdpPacket(frame, false));
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test, std::string("[BaseUDP:SendDisconnect]\tException:") + e.what());
    }
}

bool BaseUDP::SendFrame(const PlayerPtr& player, const FramePtr& frame, bool reliable) {
    // A reliable frame is counted with its 8-byte sequence id: 500 frame bytes weigh 508 against
    // the limit.
    const int64_t frameBytes = frame->GetFrameSpan().size() + (reliable ? sizeof(uint64_t) : 0);
    if (frameBytes > _receiveLimits.maxFrameBytes) {
        TeskLog::LogFormat(LogLevel::Error,
                           "[BaseUDP:SendFrame]\tframe of {0} bytes dropped, the limit is {1}", frameBytes,
                           _receiveLimits.maxFrameBytes);
        return false;
    }
    UDPPacketComposer::Create(SelfUdp(), player, frame, reliable);
    return true;
}

void BaseUDP::OnReliableQueued(const PlayerPtr& peer) {
    UdpPeerState::Of(*peer).StartSendThread();
}

// --- Confirmations ---------------------------------------------------------------

void BaseUDP::RegisterComposer(const std::shared_ptr<UDPPacketComposer>& composer) {
    std::lock_guard lock(_composerLock);
    _composers.emplace(composer->UniqueId(), composer);
}

void BaseUDP::UnregisterComposer(const UDPPacketComposer& composer) {
    std::lock_guard lock(_composerLock);
    // Several composers can be registered under one unique id, so the entry is told apart by the
    // composer's address. At most one entry is erased per call.
    auto [first, last] = _composers.equal_range(composer.UniqueId());
    for (auto it = first; it != last; ++it) {
        // Also matches an entry whose composer is being destroyed right now.
        auto registered = it->second.lock();
        if (!registered || registered.get() == &composer) {
            _composers.erase(it);
            return;
        }
    }
}

size_t BaseUDP::ReliableFramesInFlight() {
    std::lock_guard lock(_composerLock);
    size_t count = 0;
    for (const auto& [uniqueId, composer] : _composers)
        if (!composer.expired()) ++count;
    return count;
}

void BaseUDP::OnMessageConfirmed(const PlayerPtr& player, const UDPPacket& packet) {
    messageConfirmed.Raise(player, packet);
    std::vector<std::shared_ptr<UDPPacketComposer>> targets;
    {
        std::lock_guard lock(_composerLock);
        auto [first, last] = _composers.equal_range(packet.uniqueId);
        for (auto it = first; it != last; ++it)
            if (auto composer = it->second.lock()) targets.push_back(std::move(composer));
    }
    // Runs after _composerLock is released: a composer that unregisters itself in this call would
    // otherwise lock the same non-recursive mutex twice. The copied shared pointers keep the
    // composers alive until the loop is done.
    for (const auto& composer : targets) composer->MessageConfirmed(player, packet);
}

// --- Receiving -------------------------------------------------------------------

std::optional<UDPPacket> BaseUDP::TranscodePacket(const PlayerPtr& peer, const TeskByte& packet) {
    std::optional<UDPPacket> parsed = UDPPacket::Parse(packet.GetValidBytes());
    if (!parsed) return std::nullopt;
    // A copy of an admitted packet is confirmed again because the earlier confirmation may have
    // been lost, and the sender repeats the packet until one arrives. A refused packet goes
    // without confirmation but is still returned to the caller.
    if (parsed->reliable && !parsed->isConfirmation &&
        UdpPeerState::Of(*peer).PacketManager().Admit(*parsed) != UDPPacketManager::Admission::Refuse)
        SendDatagram(peer, parsed->CreateConfirmation());
    return parsed;
}

BaseUDP::PacketOutcome BaseUDP::ProcessDatagram(const PlayerPtr& peer, const TeskByte& datagram) {
    std::optional<UDPPacket> packet = TranscodePacket(peer, datagram);
    if (!packet) return PacketOutcome::Handled;
    if (packet->isConfirmation) {
        // Checked before OnMessageConfirmed, so a confirmed DISCONNECT raises no messageConfirmed
        // event and reaches no composer. The caller decides how to close.
        if (packet->msgId == VornMsgId::DISCONNECT) return PacketOutcome::DisconnectConfirmed;
        OnMessageConfirmed(peer, *packet);
        return PacketOutcome::Handled;
    }
    UDPPacketSequence completed;
    // AddPacket returns true once the packet completes its sequence; until then nothing is
    // delivered.
    if (UdpPeerState::Of(*peer).PacketManager().AddPacket(std::move(*packet), completed))
        PacketSequenceComplete(peer, completed.GetData(), completed._isReliable);
    return PacketOutcome::Handled;
}

void BaseUDP::PacketSequenceComplete(const PlayerPtr& netPlayer, const ByteArray& data, bool isReliable) {
    if (!isReliable) {
        FireRead(std::make_shared<FrameStream>(std::span<const uint8_t>(data)), netPlayer);
        return;
    }
    // The sequence id follows the frame. It is taken off the payload, so that
    // a reader sees the same payload as over TCP.
    constexpr size_t sqnSize = sizeof(uint64_t);
    if (data.size() < FrameStream::HEADER_SIZE + sqnSize)
        throw TeskByteError("A reliable frame needs " + std::to_string(FrameStream::HEADER_SIZE + sqnSize) +
                            " bytes, got " + std::to_string(data.size()));
    auto frame = std::make_shared<FrameStream>();
    // For 108 received bytes the frame is read from the first 100 and the sequence id from offset
    // 100.
    frame->ReadFrame(data, static_cast<int32_t>(data.size() - sqnSize));
    frame->_sqnId = TeskEndian::Load<uint64_t>(data.data() + data.size() - sqnSize);
    // Not passed to FireRead here, since an earlier sequence id may still be on its way.
    UdpPeerState::Of(*netPlayer).AddNetMsgSqn(frame);
}

}  // namespace TeskVorn::Networking
