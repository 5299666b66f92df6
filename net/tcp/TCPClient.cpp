/*
 * Runs one outgoing TCP connection from name lookup to close. A worker task resolves the host,
 * publishes the server peer and starts the asynchronous connect; the completion begins receiving
 * and sends CONNECT_REQ, and the CONNECT_RES read back creates the local player and starts the
 * ping loop. One atomic state lets either the waiting task or the completion settle the attempt.
 * The server peer is what sending and closing share: taking it away is what makes a close happen
 * once.
 */
#include "net/tcp/TCPClient.h"

#include <chrono>
#include <exception>

#include "framework/encoding/TeskByteFunc.h"
#include "framework/log/TeskLog.h"
#include "net/base/BaseNetworkException.h"
#include "net/core/NetIoContext.h"
#include "net/threading/Task.h"

namespace TeskVorn::Networking {

TCPClient::TCPClient(NetWorkerSettings settings) : BaseTCP(std::move(settings)) {}

// The task's shared pointer keeps the client alive until the sequence ends. True only means
// queued; the outcome is reported later through the events.
bool TCPClient::Connect(const std::string& host, int port, int /*clientPort*/) {
    auto self = Self();
    Threading::Task::Queue([self, host, port] { self->ConnectSequence(host, port); });
    return true;
}

bool TCPClient::IsIpv6() const {
    std::lock_guard lock(_hostEndPointLock);
    return _hostEndPoint && _hostEndPoint->IsIpv6();
}

PlayerPtr TCPClient::GetNetServer() const {
    std::lock_guard lock(_netServerLock);
    return _netServer;
}

// --- Connecting --------------------------------------------------------------

void TCPClient::ConnectSequence(const std::string& host, int port) {
    ResetConnectInfo(host, port);
    try {
        std::optional<IPEndPoint> endPoint = ResolveHost(host, port);
        if (!endPoint) {
            // No server peer exists yet, so there is nothing to close and only the error is
            // raised.
            if (ClaimConnect(ConnectState::Abandoned)) FireConnectionError();
            return;
        }
        {
            std::lock_guard lock(_hostEndPointLock);
            _hostEndPoint = endPoint;
        }
        SetConnectInfo("IPEndPoint", endPoint->ToString());
        SetConnectInfo("canResolveHost", 1);
        SetConnectInfo("family", endPoint->FamilyName());

        asio::ip::tcp::socket socket(NetIoContext::Default()->Io());
        socket.open(endPoint->IsIpv6() ? asio::ip::tcp::v6() : asio::ip::tcp::v4());
        auto tcpCon = std::make_shared<TcpConnectData>(std::move(socket));
        auto server = std::make_shared<NetworkingPlayer>(0, true, endPoint, shared_from_this());
        server->SetTcpCon(tcpCon);
        server->_isConnected = true;
        {
            // CloseConnection works under the same lock, so a close either comes first and is seen
            // here, or comes later and finds the peer to destroy. Both places take _netServerLock
            // inside _lockClose; keep that order.
            std::lock_guard lock(_lockClose);
            if (_isClosed) {
                // The owner closed the client before it got this far.
                ClaimConnect(ConnectState::Abandoned);
                return;
            }
            std::lock_guard serverLock(_netServerLock);
            _netServer = server;
        }

        auto self = Self();
        tcpCon->StartConnect(endPoint->ToTcp(), [self, tcpCon](const asio::error_code& ec) {
            self->ConnectCallback(ec, tcpCon);
        });
        // When the wait runs out, the claim still decides: if the completion claimed the attempt
        // just before, this task leaves the result to it.
        if (!_connectDoneEvent.WaitOne(std::chrono::milliseconds(_settings.connectTimeoutMs)) &&
            ClaimConnect(ConnectState::Abandoned)) {
            SetConnectInfo("Timeout", "1");
            FailConnect();
        }
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[TCPClient:Connect]\t Exception:") + e.what());
        if (ClaimConnect(ConnectState::Abandoned)) {
            SetConnectInfo("ConnectException", std::string(e.what()));
            FailConnect();
        }
    }
}

bool TCPClient::ClaimConnect(ConnectState outcome) {
    // Only the first caller finds Pending and gets true; a later one changes nothing and gets
    // false.
    ConnectState expected = ConnectState::Pending;
    return _connectState.compare_exchange_strong(expected, outcome);
}

void TCPClient::FailConnect() {
    // Closing comes first, so a handler of the connection error already finds no server peer.
    // Before acceptance there is no local player, so this close raises no disconnected event.
    Disconnect(GetNetServer());
    FireConnectionError();
}

void TCPClient::ConnectCallback(const asio::error_code& ec, const std::shared_ptr<TcpConnectData>& tcpCon) {
    if (!ClaimConnect(ConnectState::Completed)) return;  // the attempt has already failed
    // Set on an error too, since it ends the wait in ConnectSequence, which then leaves the
    // connection alone.
    _connectDoneEvent.Set();
    if (_isClosed) return;  // the owner closed the client; that is no connect failure
    try {
        SetConnectInfo("EndConnect", "1");
        if (ec) {
            SetConnectInfo("NotConnect", 1);
            FailConnect();
            return;
        }
        std::optional<IPEndPoint> local = tcpCon->LocalEndPoint();
        if (!local) throw BaseNetworkException("The socket has no local end point");
        const std::string localText = local->ToString();
        TeskLog::Log(LogLevel::Test, "clientAddr: " + localText);
        SetConnectInfo("clientAddr", localText);
        SetConnectInfo("canCreateSocket", 1);
        // _isBound keeps the ping loop running and the port is the local player's fallback, so
        // both are set before receiving can bring a CONNECT_RES.
        _isBound = true;
        SetPort(local->Port);
        tcpCon->PrepareConnected();

        PlayerPtr server = GetNetServer();
        if (!server || !BeginReceive(server, tcpCon)) {
            SetConnectInfo("SocketErr", "NotConnected");
            FailConnect();
            return;
        }

        SetConnectInfo("SendConnect", 1);
        ByteArray token = TeskByteFunc::GetUTF8Bytes(GetConnectReqStr());
        Send(*tcpCon, FrameStream(VornMsgId::CONNECT_REQ, GetNewUniqueMsgId(), token, true));
        TeskLog::Log(LogLevel::Test, "TCPClient connect: " + localText);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[TCPClient:ConnectCallback]\t Exception:") + e.what());
        SetConnectInfo("ConnectException", std::string(e.what()));
        FailConnect();
    }
}

// --- Receiving -------------------------------------------------------------

void TCPClient::FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) {
    if (frame->_msgId == VornMsgId::CONNECT_RES) {
        OnConnectResponse(frame);
        return;
    }
    OnMessageReceived(currentPlayer, frame);
}

void TCPClient::OnConnectResponse(const FramePtr& frame) {
    const uint64_t networkId = frame->_streamData.ReadULong();
    // Held to the end so that no close slips in between the check and SetMe. The mutex is
    // recursive, so a close made on this thread from within OnServerAccepted does not deadlock.
    std::lock_guard lock(_lockClose);
    PlayerPtr server = GetNetServer();
    if (!server || GetMe()) return;  // closed meanwhile, or a repeated answer
    std::optional<IPEndPoint> local;
    if (auto tcpCon = server->GetTcpCon()) local = tcpCon->LocalEndPoint();
    auto me = std::make_shared<NetworkingPlayer>(networkId, false, local, shared_from_this());
    if (me->GetPort() == 0) me->Port = GetPort();
    SetMe(me);
    OnServerAccepted();
    RunPingThread();
}

// --- Sending ---------------------------------------------------------------

void TCPClient::SendAsync(const FramePtr& frame) {
    // Counts from queueing, not from the bytes leaving; pings pass here too and so put off the
    // next one.
    _lastSentTime = Time.GetAppTimeMs();
    BaseTCP::SendAsync(GetNetServer(), frame);
}

void TCPClient::Send(TcpConnectData& tcpCon, const FrameStream& frame) {
    asio::error_code ec = SendSync(tcpCon, frame);
    if (!ec) return;
    TeskLog::Log(LogLevel::Error, "[TCPClient:Send]\tException:" + ec.message());
    Disconnect();
}

void TCPClient::SendPing() {
    if (!_isBlockPing) SendAsync(GeneratePing());
}

void TCPClient::SendPong(const PlayerPtr& /*playerRequesting*/, TeskUtcTime time) {
    if (!_isBlockPing) SendAsync(GeneratePong(time));
}

void TCPClient::SendDisconnect(const PlayerPtr& /*netPlayer*/) {
    if (!GetMe()) return;
    PlayerPtr server = GetNetServer();
    if (!server) return;
    asio::error_code ec;
    if (!SendFinalFrame(server, FrameStream(VornMsgId::DISCONNECT, GetNewUniqueMsgId(), {}, true), ec)) {
        TeskLog::Log(LogLevel::Test, "[TCPClient:SendDisconnect]\tnot sent, the connection is not idle");
        return;
    }
    if (!ec) return;
    TeskLog::Log(LogLevel::Error, "[TCPClient:Send]\tException:" + ec.message());
    Disconnect();
}

// --- Closing ---------------------------------------------------------------

void TCPClient::Disconnect(const PlayerPtr& /*player*/) {
    Disconnect();
}

void TCPClient::Disconnect() {
    CloseConnection();
}

void TCPClient::CloseConnection() {
    std::lock_guard lock(_lockClose);
    _isClosed = true;
    PlayerPtr server;
    {
        std::lock_guard serverLock(_netServerLock);
        // With the peer swapped out, a second call returns just below, even one made on this
        // thread from within FireDisconnected, so the event is raised once.
        server.swap(_netServer);
    }
    if (!server) return;
    _isBound = false;
    server->ProcessDisconnect();
    DestroyTcpConnectData(*server);
    if (PlayerPtr me = GetMe()) {
        me->ProcessDisconnect();
        FireDisconnected();
        SetMe(nullptr);
    }
    // Comes after _isBound went false, so the woken ping loop ends instead of waiting out its
    // interval.
    _pingWaitEvent.Set();
}

void TCPClient::TestShutdown() {
    if (PlayerPtr server = GetNetServer())
        if (auto tcpCon = server->GetTcpCon()) tcpCon->Shutdown();
}

// --- Pinging -----------------------------------------------------------------

void TCPClient::RunPingThread() {
    if (!_isRunPingThread) return;
    TeskLog::Log(LogLevel::Test, "[RunPingThread]");
    auto self = Self();
    Threading::Task::Queue([self] { self->PingLoop(); });
}

void TCPClient::PingLoop() {
    try {
        PlayerPtr me = GetMe();
        const int32_t interval = me ? me->PingInterval : _settings.pingIntervalMs;
        _lastSentTime = Time.GetAppTimeMs();
        while (_isBound) {
            // With an interval of 1000 and the last frame queued at 10, the check at 1000 sends
            // nothing (1010 < 1000 fails) and the one at 2000 pings: a ping can come nearly two
            // intervals after the last frame.
            if (_lastSentTime + interval < Time.GetAppTimeMs()) SendPing();
            ++_pingChecks;
            _pingWaitEvent.WaitOne(std::chrono::milliseconds(interval));
        }
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test, std::string("[TCPClient:PingThread]\t Exception:") + e.what());
        Disconnect(GetNetServer());
    }
    TeskLog::Log(LogLevel::Test, "[PingThread]\tEnd");
}

}  // namespace TeskVorn::Networking
