#include "net/tcp/TCPServer.h"

#include "framework/encoding/TeskEndian.h"
#include "framework/log/TeskLog.h"
#include "net/base/FailedBindingException.h"
#include "net/core/BindEndPoint.h"

namespace TeskVorn::Networking {

TCPServer::TCPServer(int32_t maxConnections, NetWorkerSettings settings, int threadCount)
    : BaseTCP(maxConnections, std::move(settings)), _ioContext(NetIoContext::Create(threadCount)) {
    GetNewUniqueNetworkId();  // id 0 stands for the server itself
}

TCPServer::~TCPServer() {
    // Pending completions hold the server, so none is left; close what the
    // owner did not, while the execution context still exists.
    for (const auto& [id, player] : _players) DestroyTcpConnectData(*player);
    _ioContext->Release();
}

bool TCPServer::Connect(const std::string& host, int port, int /*clientPort*/) {
    const IPEndPoint endPoint = ResolveBindEndPoint(host, port);
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(_ioContext->Io());
    asio::error_code ec;
    acceptor->open(endPoint.ToTcp().protocol(), ec);
    if (!ec) acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endPoint.ToTcp(), ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw FailedBindingException("Cannot listen on " + endPoint.ToString() + ": " + ec.message());
    const uint16_t boundPort = acceptor->local_endpoint().port();
    {
        std::lock_guard lock(_acceptorLock);
        _acceptor = std::move(acceptor);
    }
    SetPort(boundPort);
    SetMe(std::make_shared<NetworkingPlayer>(0, true, IPEndPoint(endPoint.Address, boundPort),
                                             shared_from_this()));
    _isBound = true;
    StartAccept();
    return true;
}

bool TCPServer::IsIpv6() const {
    std::lock_guard lock(_acceptorLock);
    asio::error_code ec;
    return _acceptor && _acceptor->local_endpoint(ec).address().is_v6();
}

// --- Accepting ---------------------------------------------------------------

void TCPServer::StartAccept() {
    std::lock_guard lock(_acceptorLock);
    if (!_acceptor || !_acceptor->is_open()) return;
    auto self = Self();
    _acceptor->async_accept(_ioContext->Io(),
                            [self](const asio::error_code& ec, asio::ip::tcp::socket socket) {
                                self->OnAccept(ec, std::move(socket));
                            });
}

void TCPServer::OnAccept(const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !_isBound) return;
    if (!ec) {
        asio::error_code remoteEc;
        auto remote = socket.remote_endpoint(remoteEc);
        if (!remoteEc && IsAccepting() && IsAddressAllowed(IPEndPoint(remote))) {
            auto tcpCon = std::make_shared<TcpConnectData>(std::move(socket));
            tcpCon->PrepareConnected();
            auto peer = std::make_shared<NetworkingPlayer>(GetNewUniqueNetworkId(), false, IPEndPoint(remote),
                                                           shared_from_this());
            peer->SetTcpCon(tcpCon);
            {
                std::lock_guard lock(_playersLock);
                _players[peer->_networkId] = peer;
            }
            playerConnected.Raise(peer, shared_from_this());
            if (!BeginReceive(peer, tcpCon)) ClosePeer(peer, false);
        } else {
            asio::error_code ignored;
            socket.close(ignored);
        }
    } else {
        TeskLog::Log(LogLevel::Test, "[TCPServer:Accept]\t" + ec.message());
    }
    StartAccept();
}

// --- Receiving -------------------------------------------------------------

void TCPServer::FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) {
    currentPlayer->UpdateActiveTime();
    if (!currentPlayer->_isConnected) {
        if (frame->_msgId == VornMsgId::CONNECT_REQ && TokenMatches(*frame, GetConnectReqStr())) {
            AcceptClient(currentPlayer);
        } else {
            RefuseClient(currentPlayer);
        }
        return;
    }
    messageReceived.Raise(currentPlayer, frame, shared_from_this());
    OnMessageReceived(currentPlayer, frame);
}

void TCPServer::AcceptClient(const PlayerPtr& peer) {
    size_t acceptedCount = 0;
    {
        std::lock_guard lock(_playersLock);
        for (const auto& [id, player] : _players)
            if (player->_isConnected) ++acceptedCount;
    }
    if (acceptedCount >= static_cast<size_t>(MaxConnections)) {
        if (auto tcpCon = peer->GetTcpCon())
            SendSync(*tcpCon, FrameStream(VornMsgId::MAX_CONNECTIONS, GetNewUniqueMsgId(), {}, true));
        RefuseClient(peer);
        return;
    }
    if (!CanAccept(peer)) {
        RefuseClient(peer);
        return;
    }
    peer->_isConnected = true;
    uint8_t payload[sizeof(uint64_t)];
    TeskEndian::Store(payload, peer->_networkId);
    SendAsync(peer, std::make_shared<FrameStream>(VornMsgId::CONNECT_RES, GetNewUniqueMsgId(),
                                                  std::span<const uint8_t>(payload, sizeof(payload)), true));
    playerAccepted.Raise(peer, shared_from_this());
}

void TCPServer::RefuseClient(const PlayerPtr& peer) {
    playerRejected.Raise(peer, shared_from_this());
    ClosePeer(peer, false);
}

int32_t TCPServer::MaxPayloadLength(const PlayerPtr& peer) const {
    if (peer && peer->_isConnected) return _settings.maxFrameSize;
    return std::min(PENDING_MAX_PAYLOAD, _settings.maxFrameSize);
}

// --- Sending ---------------------------------------------------------------

void TCPServer::SendByteData(const PlayerPtr& player, std::span<const uint8_t> data) {
    SendAsync(player, std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, GetNewUniqueMsgId(), data, true));
}

void TCPServer::SendPing() {
    if (_isBlockPing) return;
    for (const PlayerPtr& player : GetPlayers()) SendAsync(player, GeneratePing());
}

void TCPServer::SendPong(const PlayerPtr& playerRequesting, TeskUtcTime time) {
    if (!_isBlockPing) SendAsync(playerRequesting, GeneratePong(time));
}

void TCPServer::SendDisconnect(const PlayerPtr& netPlayer) {
    asio::error_code ignored;
    SendFinalFrame(netPlayer, FrameStream(VornMsgId::DISCONNECT, GetNewUniqueMsgId(), {}, true), ignored);
}

// --- Closing ---------------------------------------------------------------

void TCPServer::Disconnect(const PlayerPtr& player) {
    ClosePeer(player, true);
}

void TCPServer::Disconnect() {
    _isBound = false;
    {
        std::lock_guard lock(_acceptorLock);
        if (_acceptor) {
            asio::error_code ignored;
            _acceptor->close(ignored);
        }
    }
    std::vector<PlayerPtr> all;
    {
        std::lock_guard lock(_playersLock);
        for (const auto& [id, player] : _players) all.push_back(player);
    }
    for (const PlayerPtr& player : all) ClosePeer(player, true);
    _ioContext->Release();
}

void TCPServer::ClosePeer(const PlayerPtr& peer, bool notify) {
    if (!peer) return;
    {
        std::lock_guard lock(_playersLock);
        auto it = _players.find(peer->_networkId);
        if (it == _players.end() || it->second != peer) return;  // closed already
        _players.erase(it);
    }
    if (notify) SendDisconnect(peer);
    const bool wasAccepted = peer->_isConnected;
    peer->ProcessDisconnect();
    DestroyTcpConnectData(*peer);
    if (wasAccepted) playerDisconnected.Raise(peer, shared_from_this());
}

// --- Clients ----------------------------------------------------------------

std::vector<PlayerPtr> TCPServer::GetPlayers() const {
    std::lock_guard lock(_playersLock);
    std::vector<PlayerPtr> accepted;
    for (const auto& [id, player] : _players)
        if (player->_isConnected) accepted.push_back(player);
    return accepted;
}

PlayerPtr TCPServer::GetPlayer(uint64_t networkId) const {
    std::lock_guard lock(_playersLock);
    auto it = _players.find(networkId);
    return it != _players.end() && it->second->_isConnected ? it->second : nullptr;
}

}  // namespace TeskVorn::Networking
