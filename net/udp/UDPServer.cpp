/*
 * Serves UDP clients through one socket. Connect binds it and starts ReadNetwork, which answers
 * connect requests itself and passes a known client's other datagrams to ProcessDatagram;
 * reassembled frames come back through FireRead. Reliable sending runs the other way:
 * OnReliableQueued notes the client and posts SendPass, which keeps itself going through
 * _sendTimer while work is left. _players, guarded by _playersLock, holds the accepted clients,
 * and a client leaves it only through ClosePeer, whichever thread starts the closing. The loop and
 * the timers stop on _isBound. A shared_ptr must own the server, since its thread and handlers
 * each hold one.
 */
#include "net/udp/UDPServer.h"

#include <chrono>

#include <asio/post.hpp>

#include "framework/encoding/TeskEndian.h"
#include "framework/log/TeskLog.h"
#include "net/base/FailedBindingException.h"
#include "net/core/BindEndPoint.h"
#include "net/udp/UdpPeerState.h"
#include "net/udp/UdpSocketException.h"

namespace TeskVorn::Networking {
namespace {

// A CONNECT_REQ fits one unreliable packet.
bool IsConnectRequest(const UDPPacket& packet) {
    // Order id 0 together with endPacket means the whole frame is in this packet, so it can be
    // read without reassembly and before any state for the sender exists.
    return packet.msgId == VornMsgId::CONNECT_REQ && packet.orderId == 0 && packet.endPacket &&
           !packet.reliable && !packet.isConfirmation;
}

}  // namespace

UDPServer::UDPServer(int32_t maxConnections, NetWorkerSettings settings)
    : BaseUDP(maxConnections, std::move(settings)),
      _ioContext(NetIoContext::Create(1)),
      _sendTimer(_ioContext->Io()),
      _timeoutTimer(_ioContext->Io()) {
    GetNewUniqueNetworkId();  // id 0 stands for the server itself
}

// The reader's lambda holds a shared_ptr to the server, so the last reference may go away on the
// reader thread itself. A thread cannot join itself, and destroying a joinable std::thread ends
// the process, hence the detach.
UDPServer::~UDPServer() {
    if (auto udpNet = GetUdpNet()) udpNet->Close();
    std::lock_guard lock(_readerLock);
    if (_reader.joinable()) _reader.detach();
    _ioContext->Release();
}

bool UDPServer::Connect(const std::string& host, int port, int /*clientPort*/) {
    const IPEndPoint endPoint = ResolveBindEndPoint(host, port);
    auto udpNet = std::make_shared<CachedUdpClient>(_ioContext);
    IPEndPoint local;
    try {
        udpNet->Init(endPoint.IsIpv6() ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork,
                     endPoint.Port, true);
        // The port is read back from the socket because port 0 lets the OS choose; the address
        // stays the one that was resolved.
        local = IPEndPoint(endPoint.Address, udpNet->GetLocalEndPoint().Port);
    } catch (const std::exception& e) {
        throw FailedBindingException("Cannot bind " + endPoint.ToString() + ": " + e.what());
    }
    _localEndPoint = local;
    SetUdpNet(udpNet);
    SetPort(local.Port);
    SetMe(std::make_shared<NetworkingPlayer>(0, true, local, shared_from_this()));
    // Must be set before the reader and the time-out check start, as both end at once when they
    // find it false.
    _isBound = true;
    {
        std::lock_guard lock(_readerLock);
        _reader = std::thread([self = Self()] { self->ReadNetwork(); });
    }
    // Posted rather than called, because the timers may only be touched on the send thread.
    asio::post(_ioContext->Io(), [self = Self()] { self->ScheduleTimeoutCheck(); });
    return true;
}

bool UDPServer::IsIpv6() const {
    return _localEndPoint && _localEndPoint->IsIpv6();
}

// --- Receiving -------------------------------------------------------------

void UDPServer::ReadNetwork() {
    while (_isBound) {
        auto udpNet = GetUdpNet();
        if (!udpNet) break;
        IPEndPoint from;
        const TeskByte* datagram = nullptr;
        try {
            // Kept as a pointer because the reference that Receive returns is needed after the try
            // block.
            datagram = &udpNet->Receive(from);
        } catch (const UdpSocketException& e) {
            // Disconnect clears _isBound before it closes the socket, so an error caused by an
            // orderly stop is not logged.
            if (_isBound)
                TeskLog::Log(LogLevel::Error, std::string("[UDPServer:ReadNetwork]\tException:") + e.what());
            break;
        }
        _bandwidthIn += static_cast<uint64_t>(datagram->Size());
        if (datagram->Size() < UDPPacket::HEADER_SIZE) continue;
        PlayerPtr peer = FindByEndPoint(from);
        try {
            // Connect requests are looked at first even for a known client, so a repeated one is
            // answered again. Anything else from an unknown end point is ignored.
            if (HandleConnectRequest(from, *datagram, peer) || !peer) continue;
            peer->UpdateActiveTime();
            if (ProcessDatagram(peer, *datagram) == PacketOutcome::DisconnectConfirmed)
                ClosePeer(peer, false);
        } catch (const std::exception& e) {
            // A client that sends what cannot be read is dropped; the others
            // are served on.
            TeskLog::Log(LogLevel::Error,
                         "[UDPServer:ReadNetwork]\tclient " + from.ToString() + " dropped: " + e.what());
            if (peer) ClosePeer(peer, true);
        }
    }
}

// Returns true for every connect request, refused ones included, so that ReadNetwork does no more
// with the datagram. Only a full server sends a refusal from here; the other refusals just raise
// playerRejected.
bool UDPServer::HandleConnectRequest(const IPEndPoint& from, const TeskByte& datagram,
                                     const PlayerPtr& known) {
    std::optional<UDPPacket> packet = UDPPacket::Parse(datagram.GetValidBytes());
    if (!packet || !IsConnectRequest(*packet)) return false;
    FrameStream frame(packet->rawBytes);
    if (!TokenMatches(frame, GetConnectReqStr())) {
        Reject(from);
        return true;
    }
    // CONNECT_RES is unreliable and may get lost, so a client may ask again. It gets the same id,
    // and no event is raised a second time.
    if (known) {
        known->UpdateActiveTime();
        SendConnectResponse(known);
        return true;
    }
    if (!IsAccepting() || !IsAddressAllowed(from)) {
        Reject(from);
        return true;
    }
    auto peer = std::make_shared<NetworkingPlayer>(GetNewUniqueNetworkId(), false, from, shared_from_this());
    bool full = false;
    {
        std::lock_guard lock(_playersLock);
        // The lock is released before the client is added below. That cannot overfill the server,
        // because only the reader thread adds clients, so meanwhile the count can only fall. With
        // MaxConnections 2, the third client finds size 2 and is refused.
        full = _players.size() >= static_cast<size_t>(MaxConnections);
    }
    if (full) {
        FrameStream refusal(VornMsgId::MAX_CONNECTIONS, GetNewUniqueMsgId(), {}, false);
        SendDatagram(peer, CreateUdpPacket(refusal, false));
        playerRejected.Raise(peer, shared_from_this());
        return true;
    }
    if (!CanAccept(peer)) {
        playerRejected.Raise(peer, shared_from_this());
        return true;
    }
    // Set before the client becomes visible in _players, since Send and QueueComposer drop frames
    // for a peer that is not connected.
    peer->_isConnected = true;
    {
        std::lock_guard lock(_playersLock);
        _players[from] = peer;
    }
    // Goes out before the events, so that whatever a subscriber sends from playerConnected leaves
    // after the response.
    SendConnectResponse(peer);
    playerConnected.Raise(peer, shared_from_this());
    playerAccepted.Raise(peer, shared_from_this());
    return true;
}

// The payload is the 8-byte network id. A lost response is not resent from here; the client's next
// request brings another.
void UDPServer::SendConnectResponse(const PlayerPtr& peer) {
    uint8_t payload[sizeof(uint64_t)];
    TeskEndian::Store(payload, peer->_networkId);
    FrameStream response(VornMsgId::CONNECT_RES, GetNewUniqueMsgId(),
                         std::span<const uint8_t>(payload, sizeof(payload)), false);
    SendDatagram(peer, CreateUdpPacket(response, false));
}

// Sends nothing to the end point. The player made for the event has id 0 and never enters
// _players, so it is not worth making without subscribers.
void UDPServer::Reject(const IPEndPoint& from) {
    if (!playerRejected.HasSubscribers()) return;
    playerRejected.Raise(std::make_shared<NetworkingPlayer>(0, false, from, shared_from_this()),
                         shared_from_this());
}

void UDPServer::FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) {
    switch (frame->_msgId) {
        // The client is leaving by itself, so it gets no DISCONNECT in return.
        case VornMsgId::DISCONNECT:
            ClosePeer(currentPlayer, false);
            return;
        case VornMsgId::CONNECT_REQ:
            return;  // answered before reassembly
        default:
            messageReceived.Raise(currentPlayer, frame, shared_from_this());
            OnMessageReceived(currentPlayer, frame);
    }
}

// Each check arms the next one, so the interval runs from the end of a check. The chain ends when
// _isBound is false or when the wait is cancelled, which arrives as an error code.
void UDPServer::ScheduleTimeoutCheck() {
    if (!_isBound) return;
    _timeoutTimer.expires_after(std::chrono::milliseconds(TIMEOUT_CHECK_INTERVAL));
    _timeoutTimer.async_wait([self = Self()](const asio::error_code& ec) {
        if (ec) return;
        self->CheckTimeouts();
        self->ScheduleTimeoutCheck();
    });
}

void UDPServer::CheckTimeouts() {
    if (!_isBound || _activeTimeout <= 0) return;
    // GetPlayers returns a copy, which is needed because ClosePeer takes _playersLock and erases
    // from the map.
    for (const PlayerPtr& player : GetPlayers()) {
        if (!player->IsTimeout()) continue;
        playerTimeout.Raise(player, shared_from_this());
        ClosePeer(player, true);
    }
}

// --- Reliable sending ----------------------------------------------------------

void UDPServer::OnReliableQueued(const PlayerPtr& peer) {
    if (!_isBound) return;
    {
        std::lock_guard lock(_queuedLock);
        _queued.push_back(peer);
        // One posted pass serves every client queued before it runs: ten frames in a burst post
        // one SendPass, not ten.
        if (_passPosted) return;
        _passPosted = true;
    }
    asio::post(_ioContext->Io(), [self = Self()] { self->SendPass(); });
}

void UDPServer::SendPass() {
    std::vector<PlayerPtr> queued;
    {
        std::lock_guard lock(_queuedLock);
        queued.swap(_queued);
        // Cleared under the same lock as the swap, so a client queued after it posts a new pass
        // and is not left waiting.
        _passPosted = false;
    }
    // A client may be listed more than once or already have a sender. try_emplace then keeps the
    // existing one, with its budget and resend table.
    for (PlayerPtr& peer : queued)
        if (peer->_isConnected)
            _senders.try_emplace(peer->_networkId, Sender{peer, UdpSendPass(false, peer->PingInterval)});

    const int64_t now = Time.GetAppTimeMs();
    std::optional<int64_t> soonest;
    std::vector<PlayerPtr> failed;
    for (auto it = _senders.begin(); it != _senders.end();) {
        Sender& sender = it->second;
        std::optional<int64_t> wait;
        bool keep = sender.peer->_isConnected.load();
        if (keep) {
            try {
                UdpPeerState& state = UdpPeerState::Of(*sender.peer);
                wait = sender.pass.Run(now, state.TakeReliableComposers(), state.TakeConfirmedComposerIds(),
                                       [] {});
            } catch (const std::exception& e) {
                TeskLog::Log(LogLevel::Error, std::string("[UDPServer:SendPass]\tException:") + e.what());
                // Closed after the loop and after the timer is armed, so that the event handlers
                // do not hold up the passes of the other clients.
                failed.push_back(sender.peer);
                keep = false;
            }
        }
        // A client without work leaves the passes until its next frame.
        if (!keep || !wait) {
            it = _senders.erase(it);
            continue;
        }
        // One timer serves all clients: waits of 100 and 10 ms arm it for 10. The client that is
        // run early loses nothing, as Run checks its own times for budget and resends.
        if (!soonest || *wait < *soonest) soonest = wait;
        ++it;
    }
    _sendingCount = _senders.size();
    if (soonest) ArmSendTimer(*soonest);
    for (const PlayerPtr& peer : failed) ClosePeer(peer, true);
}

// expires_after cancels a wait still pending, whose handler then gets an error and does nothing,
// so a new wait replaces the old one.
void UDPServer::ArmSendTimer(int64_t waitMs) {
    _sendTimer.expires_after(std::chrono::milliseconds(waitMs));
    _sendTimer.async_wait([self = Self()](const asio::error_code& ec) {
        if (!ec) self->SendPass();
    });
}

// --- Sending ---------------------------------------------------------------

void UDPServer::Send(const PlayerPtr& player, const FramePtr& frame, bool reliable) {
    // Failures are only logged, so the caller cannot tell a dropped frame from a sent one.
    if (!player || !player->_isConnected) return;
    try {
        SendFrame(player, frame, reliable);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[UDPServer:Send]\tException:") + e.what());
    }
}

void UDPServer::SendByteData(const PlayerPtr& player, std::span<const uint8_t> data, bool reliable) {
    Send(player, std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, GetNewUniqueMsgId(), data, false),
         reliable);
}

void UDPServer::SendPing() {
    if (_isBlockPing) return;
    for (const PlayerPtr& player : GetPlayers()) Send(player, GeneratePing(), false);
}

void UDPServer::SendPong(const PlayerPtr& playerRequesting, TeskUtcTime time) {
    if (!_isBlockPing) Send(playerRequesting, GeneratePong(time), false);
}

// --- Closing ---------------------------------------------------------------

void UDPServer::Disconnect(const PlayerPtr& player) {
    ClosePeer(player, true);
}

void UDPServer::Disconnect() {
    // The exchange lets only the first of several callers through; the others return without
    // waiting for the threads.
    if (!_isBound.exchange(false)) return;
    std::vector<PlayerPtr> all;
    {
        std::lock_guard lock(_playersLock);
        for (const auto& [endPoint, player] : _players) all.push_back(player);
    }
    // Must come before the socket closes, or the DISCONNECTs could not go out. The list is a copy
    // because ClosePeer locks _playersLock again.
    for (const PlayerPtr& player : all) ClosePeer(player, true);
    if (auto udpNet = GetUdpNet()) udpNet->Close();
    SetUdpNet(nullptr);
    // Timers and senders belong to the send thread, so they are cleaned up there.
    asio::post(_ioContext->Io(), [self = Self()] {
        self->_sendTimer.cancel();
        self->_timeoutTimer.cancel();
        self->_senders.clear();
        self->_sendingCount = 0;
    });
    std::thread reader;
    {
        // Taken out under the lock but joined outside it, so that the lock is not held while
        // waiting.
        std::lock_guard lock(_readerLock);
        reader.swap(_reader);
    }
    if (reader.joinable()) {
        // An event handler on the reader thread may call Disconnect. Joining itself would fail, so
        // the thread is let go and its loop ends on _isBound.
        if (reader.get_id() == std::this_thread::get_id())
            reader.detach();
        else
            reader.join();
    }
    _ioContext->Join();
}

// Reader, send thread and callers may close the same peer at once. Whoever erases it from _players
// does the rest, so playerDisconnected is raised once. The lock is released first, which lets
// subscribers call GetPlayers.
void UDPServer::ClosePeer(const PlayerPtr& peer, bool notify) {
    if (!peer || !peer->_endPoint) return;
    {
        std::lock_guard lock(_playersLock);
        auto it = _players.find(*peer->_endPoint);
        // The pointer is compared too, because the end point may have connected again as a new
        // peer, which an old pointer must not remove.
        if (it == _players.end() || it->second != peer) return;  // closed already
        _players.erase(it);
    }
    if (notify) SendDisconnect(peer);
    peer->ProcessDisconnect();
    playerDisconnected.Raise(peer, shared_from_this());
}

PlayerPtr UDPServer::FindByEndPoint(const IPEndPoint& endPoint) const {
    std::lock_guard lock(_playersLock);
    auto it = _players.find(endPoint);
    return it != _players.end() ? it->second : nullptr;
}

// --- Clients ----------------------------------------------------------------

std::vector<PlayerPtr> UDPServer::GetPlayers() const {
    // A snapshot in order of address and port, not of arrival; clients may leave while the caller
    // walks it.
    std::lock_guard lock(_playersLock);
    std::vector<PlayerPtr> all;
    for (const auto& [endPoint, player] : _players) all.push_back(player);
    return all;
}

// A linear search, since the map is keyed by end point; null when no accepted client has the id.
PlayerPtr UDPServer::GetPlayer(uint64_t networkId) const {
    std::lock_guard lock(_playersLock);
    for (const auto& [endPoint, player] : _players)
        if (player->_networkId == networkId) return player;
    return nullptr;
}

}  // namespace TeskVorn::Networking
