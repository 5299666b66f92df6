/*
 * Runs the client end of a UDP connection, from resolving the host to closing the socket. Connect
 * binds a socket, creates the player that stands for the server, and queues two pool tasks:
 * ReadNetwork, which receives datagrams, and ConnectTimerLoop, which repeats the connect request.
 * The server's answer comes back through FireRead to OnConnectResponse, which stops the timer and
 * sets the client's own player; from then on GetMe marks the connection as accepted. An answer, a
 * timeout and a close can race on different threads, so each takes _lockUdpNet and checks the
 * state again before changing it.
 */
#include "net/udp/UDPClient.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "framework/encoding/TeskByteFunc.h"
#include "framework/log/TeskLog.h"
#include "net/threading/Task.h"
#include "net/udp/UdpSocketException.h"

namespace TeskVorn::Networking {
namespace {

// How often the connect timer looks at the clock.
constexpr int64_t TIMER_POLL_MS = 10;

}  // namespace

UDPClient::UDPClient(NetWorkerSettings settings) : BaseUDP(std::move(settings)) {}

UDPClient::~UDPClient() {
    // Closes only the socket and raises no events.
    if (auto udpNet = GetUdpNet()) udpNet->Close();
}

bool UDPClient::IsIpv6() const {
    auto endPoint = GetHostEndPoint();
    return endPoint && endPoint->IsIpv6();
}

std::optional<IPEndPoint> UDPClient::GetHostEndPoint() const {
    std::lock_guard lock(_hostEndPointLock);
    return _hostEndPoint;
}

PlayerPtr UDPClient::GetServer() const {
    std::lock_guard lock(_serverLock);
    return _netPlayerServer;
}

// --- Connecting --------------------------------------------------------------

bool UDPClient::Connect(const std::string& host, int port, int clientPort) {
    ResetConnectInfo(host, port);
    try {
        std::optional<IPEndPoint> endPoint = ResolveHost(host, port);
        if (!endPoint) {
            FireConnectionError();
            return false;
        }
        {
            std::lock_guard lock(_hostEndPointLock);
            _hostEndPoint = endPoint;
        }
        SetConnectInfo("IPEndPoint", endPoint->ToString());
        SetConnectInfo("canResolveHost", 1);
        SetConnectInfo("family", endPoint->FamilyName());

        const AddressFamily family =
            endPoint->IsIpv6() ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork;
        auto udpNet = std::make_shared<CachedUdpClient>();
        bool bound = false;
        try {
            // With clientPort 7000 this tries 7000, 7001 and so on, up to CLIENT_PORT_TRIES ports.
            // A port in use throws and is skipped, and one above 65535 makes Init return false.
            // With clientPort 0 the loop is passed over.
            for (int i = 0; clientPort != 0 && i < CLIENT_PORT_TRIES && !bound; ++i) {
                try {
                    bound = udpNet->Init(family, clientPort + i, false);
                } catch (const UdpSocketException&) {
                }
            }
            // Falls back to a free port chosen by the system. A failure here is not skipped but
            // ends the attempt through the catch below.
            if (!bound) bound = udpNet->Init(family, 0, false);
        } catch (const std::exception& e) {
            SetConnectInfo("CreateSocketException", std::string(e.what()));
            FireConnectionError();
            return false;
        }
        if (!bound) {
            FireConnectionError();
            return false;
        }
        SetUdpNet(udpNet);

        const IPEndPoint local = udpNet->GetLocalEndPoint();
        TeskLog::Log(LogLevel::Test, "clientAddr: " + local.ToString());
        SetConnectInfo("clientAddr", local.ToString());
        SetConnectInfo("canCreateSocket", 1);
        _isBound = true;
        auto server = std::make_shared<NetworkingPlayer>(0, true, endPoint, shared_from_this());
        // SendDisconnect ignores a player that is not connected, so this allows a DISCONNECT to be
        // sent even before the server has accepted.
        server->_isConnected = true;
        {
            std::lock_guard lock(_serverLock);
            _netPlayerServer = server;
        }
        // The port really bound, which can differ from clientPort; OnConnectResponse assigns it to
        // the client's player.
        SetPort(local.Port);

        auto self = Self();
        // The socket, _isBound and the server player must be set by now, or ReadNetwork would
        // leave at once. The captured pointer keeps the client alive until the loop ends.
        Threading::Task::Queue([self] { self->ReadNetwork(); });

        SetConnectInfo("SendConnect", 1);
        SendConnectRequest(_connectUniqueMsgId);

        SetConnectInfo("TimeoutTimer", 1);
        _connectUniqueMsgId = GetNewUniqueMsgId();
        // Set before the timer task is queued, because OnConnectTimer takes a deadline of -1 as
        // expired.
        _connectTimeout = Time.GetAppTimeMs() + CONNECTION_TIMEOUT;
        _isConnectTimerRunning = true;
        Threading::Task::Queue([self] { self->ConnectTimerLoop(); });
        return true;
    } catch (const std::exception& e) {
        TeskLog::LogFormat(LogLevel::Error, "[UDPClient:Connect]\tException:\t{0}", e.what());
        SetConnectInfo("ConnectException", std::string(e.what()));
        StopConnectTimer();
        // Lets the reader, if it already runs, treat the closing socket as intended.
        _isBound = false;
        PlayerPtr server;
        {
            std::lock_guard lock(_serverLock);
            server.swap(_netPlayerServer);
        }
        if (server) server->ProcessDisconnect();
        // ConnectError reports nothing without a socket, so a failure before SetUdpNet has to be
        // reported directly.
        if (GetUdpNet()) {
            ConnectError();
        } else {
            FireConnectionError();
        }
        return false;
    }
}

void UDPClient::SendConnectRequest(uint64_t uniqueId) {
    FrameStream frame(VornMsgId::CONNECT_REQ, uniqueId, TeskByteFunc::GetUTF8Bytes(GetConnectReqStr()),
                      false);
    SendDatagram(GetServer(), CreateUdpPacket(frame, false));
}

void UDPClient::ConnectTimerLoop() {
    int64_t nextTick = Time.GetAppTimeMs() + CONNECT_REPEAT_INTERVAL;
    while (_isConnectTimerRunning) {
        const int64_t now = Time.GetAppTimeMs();
        if (now >= nextTick) {
            // Steps from the planned time, not from now, so a late tick does not shift those after
            // it.
            nextTick += CONNECT_REPEAT_INTERVAL;
            try {
                OnConnectTimer();
            } catch (const std::exception& e) {
                TeskLog::Log(LogLevel::Error, std::string("[UDPClient:ConnectTimer]\tException:") + e.what());
            }
            continue;
        }
        // Waits 10 ms at most, or less when the tick is nearer: 4 ms before a tick it waits 4.
        // StopConnectTimer sets the event to end the wait early.
        _connectTimerWake.WaitOne(std::chrono::milliseconds(std::min(TIMER_POLL_MS, nextTick - now)));
    }
}

void UDPClient::OnConnectTimer() {
    // Also covers an answer that arrived before Connect had started the timer: the first tick then
    // finds the player set and stops.
    if (!GetUdpNet() || GetMe()) {
        StopConnectTimer();
        return;
    }
    // Read once, since another thread may set it to -1 between the two comparisons.
    const int64_t deadline = _connectTimeout;
    if (deadline != -1 && Time.GetAppTimeMs() <= deadline) {
        SendConnectRequest(_connectUniqueMsgId);
        return;
    }
    StopConnectTimer();
    SetConnectInfo("Timeout", 1);
    ConnectError();
}

void UDPClient::StopConnectTimer() {
    _connectTimeout = -1;
    _isConnectTimerRunning = false;
    _connectTimerWake.Set();
}

void UDPClient::ConnectError() {
    {
        std::lock_guard lock(_lockUdpNet);
        // Without a socket the client is already closed, and with its own player set it was
        // accepted in time; neither is a failed connect.
        if (!GetUdpNet() || GetMe()) return;
        // CloseConnection locks _lockUdpNet again, so that lock has to be recursive. No disconnect
        // event follows, as GetMe is still empty.
        CloseConnection();
    }
    FireConnectionError();
}

void UDPClient::OnConnectResponse(const FramePtr& frame) {
    const uint64_t networkId = frame->_streamData.ReadULong();
    {
        std::lock_guard lock(_lockUdpNet);
        if (!GetUdpNet() || GetMe()) return;  // closed meanwhile, or a repeated answer
        // Timer and player change under one lock, so a timeout waiting in ConnectError finds the
        // player set and leaves the connection alone.
        StopConnectTimer();
        auto me = std::make_shared<NetworkingPlayer>(networkId, false, std::nullopt, shared_from_this());
        me->AssignPort(GetPort());
        SetMe(me);
    }
    // Called after the lock is released, so the code it runs does not hold up a close on another
    // thread.
    OnServerAccepted();
}

// --- Receiving -------------------------------------------------------------

void UDPClient::ReadNetwork() {
    while (_isBound) {
        auto udpNet = GetUdpNet();
        PlayerPtr server = GetServer();
        if (!udpNet || !server) break;
        try {
            IPEndPoint from;
            TeskByte& datagram = udpNet->Receive(from);
            // Counted before the filter, so dropped datagrams add to the total too.
            _bandwidthIn += static_cast<uint64_t>(datagram.Size());
            // Only datagrams of at least 14 bytes from the server's own end point are processed.
            if (!(from == *server->_endPoint) || datagram.Size() < UDPPacket::HEADER_SIZE) continue;
            if (ProcessDatagram(server, datagram) == PacketOutcome::DisconnectConfirmed) {
                CloseConnection();
                break;
            }
        } catch (const UdpSocketException& e) {
            if (!_isBound) break;  // closed on purpose
            // A socket error before acceptance is a failed connect; after it, the client
            // disconnects.
            if (!GetMe()) {
                SetConnectInfo("ReadNetworkException", std::string(e.what()));
                ConnectError();
            } else {
                Disconnect();
            }
            break;
        } catch (const std::exception& e) {
            TeskLog::LogFormat(LogLevel::Error, "[UDPClient:ReadNetwork]\tException:\t{0}", e.what());
            Disconnect();
            break;
        }
    }
}

void UDPClient::FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) {
    switch (frame->_msgId) {
        case VornMsgId::DISCONNECT:
            // The server has already ended the connection, so no DISCONNECT is sent back.
            CloseConnection();
            break;
        case VornMsgId::CONNECT_RES:
            OnConnectResponse(frame);
            break;
        default:
            OnMessageReceived(currentPlayer, frame);
            break;
    }
}

// --- Sending ---------------------------------------------------------------

void UDPClient::Send(const FramePtr& frame, bool reliable) {
    PlayerPtr server = GetServer();
    if (!server || !_isBound) return;
    try {
        SendFrame(server, frame, reliable);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[UDPClient:Send]\tException:") + e.what());
    }
}

void UDPClient::SendPing() {
    // Sent unreliably, so a lost ping is not repeated.
    if (!_isBlockPing) Send(GeneratePing(), false);
}

void UDPClient::SendPong(const PlayerPtr& /*playerRequesting*/, TeskUtcTime time) {
    if (!_isBlockPing) Send(GeneratePong(time), false);
}

// --- Closing ---------------------------------------------------------------

void UDPClient::Disconnect() {
    if (!GetUdpNet()) return;
    // Must come before CloseConnection, which removes both the socket and the server player this
    // needs.
    SendDisconnect(GetServer());
    CloseConnection();
}

void UDPClient::Disconnect(const PlayerPtr& /*player*/) {
    Disconnect();
}

void UDPClient::CloseConnection() {
    PlayerPtr me;
    {
        std::lock_guard lock(_lockUdpNet);
        auto udpNet = GetUdpNet();
        // Makes a repeated or concurrent close return without a second event.
        if (!udpNet) return;
        // Cleared before the socket closes, so the woken reader leaves its loop quietly instead of
        // reporting an error.
        _isBound = false;
        StopConnectTimer();
        PlayerPtr server;
        {
            // Taken inside _lockUdpNet. Code holding _serverLock must not take _lockUdpNet, or two
            // threads could block each other.
            std::lock_guard serverLock(_serverLock);
            server.swap(_netPlayerServer);
        }
        if (server) server->ProcessDisconnect();
        me = GetMe();
        if (me) me->ProcessDisconnect();
        TeskLog::Log(LogLevel::Test, "udpNet.Close");
        // The reader can get here itself through FireRead without blocking, because Receive
        // released its hold on the socket lock when it returned.
        udpNet->Close();
        SetUdpNet(nullptr);
    }
    if (me) {
        // Raised before the player is cleared, so handlers can still read GetMe. A client that was
        // not accepted raises no event here.
        FireDisconnected();
        SetMe(nullptr);
    }
}

}  // namespace TeskVorn::Networking
