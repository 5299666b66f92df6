/*
 * Listens for TCP clients and keeps each from accept to close. A new socket becomes a pending peer
 * in _players, and a valid CONNECT_REQ turns it into an accepted client; a client over the cap
 * gets a notice and lingers as a refusal outside that map. A repeating sweep closes late and
 * silent peers and pings quiet ones. Sweep, rejection, a full send queue and shutdown all close
 * through ClosePeer, where erasing the map entry picks the one caller that cleans up. Events are
 * raised and frames sent outside _playersLock.
 */
#include "net/tcp/TCPServer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <thread>
#include <utility>

#include <asio/bind_executor.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>

#include "framework/encoding/TeskEndian.h"
#include "framework/log/TeskLog.h"
#include "net/base/FailedBindingException.h"
#include "net/core/BindEndPoint.h"

namespace TeskVorn::Networking {
namespace {

constexpr auto MIN_SWEEP_INTERVAL = std::chrono::milliseconds(5);
constexpr auto MAX_SWEEP_INTERVAL = std::chrono::milliseconds(1000);
constexpr auto ACCEPT_RETRY_DELAY = std::chrono::milliseconds(100);

TcpServerSettings WithCapAndThreads(int32_t maxConnections, int threadCount) {
    TcpServerSettings settings;
    settings.maxConnections = maxConnections;
    settings.threadCount = threadCount;
    return settings;
}

}  // namespace

// A refused connection kept half-closed until the client has read the
// notice and closed, or the linger time has passed. Its handlers run on its
// own strand.
struct TCPServer::Refusal : std::enable_shared_from_this<Refusal> {
    Refusal(asio::ip::tcp::socket s, asio::io_context& io)
        : socket(std::move(s)), strand(asio::make_strand(io)), timer(strand) {}

    // Must run on the strand. The timer and the pending receive each hold a shared pointer, so the
    // object lives until both handlers have run, even after it has left _refusals.
    void Start(int lingerMs, std::function<void()> ended) {
        _ended = std::move(ended);
        timer.expires_after(std::chrono::milliseconds(std::max(0, lingerMs)));
        timer.async_wait([self = shared_from_this()](const asio::error_code&) { self->End(); });
        Drain();
    }
    // What the client sent is read and dropped, so that closing does not
    // reset the connection before the notice is read.
    void Drain() {
        // Each completed read starts the next; an error, which includes the end of the client's
        // stream, ends the refusal.
        socket.async_receive(
            asio::buffer(_discard),
            asio::bind_executor(strand, [self = shared_from_this()](const asio::error_code& ec, size_t) {
                if (ec)
                    self->End();
                else
                    self->Drain();
            }));
    }
    // Closing makes the other pending handler complete as well, so this runs again for it; the
    // exchange lets the callback be called only once. Clearing _ended also breaks a reference
    // cycle, since the callback holds this very object.
    void End() {
        Close();
        if (auto ended = std::exchange(_ended, nullptr)) ended();
    }
    // Does not call the callback itself: when Disconnect posts this, the aborted handlers go on to
    // End.
    void Close() {
        asio::error_code ignored;
        timer.cancel();
        socket.close(ignored);
    }

    asio::ip::tcp::socket socket;
    // Declared before timer, which is built from it; members are initialised in declaration order.
    asio::strand<asio::io_context::executor_type> strand;
    asio::steady_timer timer;

private:
    std::array<uint8_t, 256> _discard{};
    std::function<void()> _ended;
};

// A thread count below 1 is raised to 1, as without a thread no handler would run. The send queue
// limit is set here because it has to be in place before the first peer exists.
TCPServer::TCPServer(TcpServerSettings serverSettings, NetWorkerSettings settings)
    : BaseTCP(serverSettings.maxConnections, std::move(settings)),
      _serverSettings(serverSettings),
      _ioContext(NetIoContext::Create(std::max(1, serverSettings.threadCount))),
      _acceptRetryTimer(_ioContext->Io()),
      _sweepTimer(_ioContext->Io()) {
    GetNewUniqueNetworkId();  // id 0 stands for the server itself
    _activeTimeout = serverSettings.idleTimeoutMs;
    SetSendQueueLimit({serverSettings.sendQueueMaxBytes, serverSettings.sendQueueMaxFrames});
}

TCPServer::TCPServer(int32_t maxConnections, NetWorkerSettings settings, int threadCount)
    : TCPServer(WithCapAndThreads(maxConnections, threadCount), std::move(settings)) {}

// The sockets are closed directly and not through ClosePeer, because shared_from_this, which that
// needs for its event, no longer works in a destructor.
TCPServer::~TCPServer() {
    // Pending completions hold the server, so none is left; close what the
    // owner did not, while the execution context still exists.
    for (const auto& [id, connection] : _players) DestroyTcpConnectData(*connection.peer);
    _ioContext->Release();
}

bool TCPServer::Connect(const std::string& host, int port, int /*clientPort*/) {
    const IPEndPoint endPoint = ResolveBindEndPoint(host, port);
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(_ioContext->Io());
    asio::error_code ec;
    // Each step runs only while ec is clear, so the first failure is the one reported, as an
    // exception and not as a false result.
    acceptor->open(endPoint.ToTcp().protocol(), ec);
    if (!ec) acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endPoint.ToTcp(), ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw FailedBindingException("Cannot listen on " + endPoint.ToString() + ": " + ec.message());
    // Read back from the socket, because with a requested port of 0 the system picks one.
    const uint16_t boundPort = acceptor->local_endpoint().port();
    {
        std::lock_guard lock(_acceptorLock);
        _acceptor = std::move(acceptor);
    }
    SetPort(boundPort);
    SetMe(std::make_shared<NetworkingPlayer>(0, true, IPEndPoint(endPoint.Address, boundPort),
                                             shared_from_this()));
    // Must come before the two calls below: OnAccept and ScheduleSweep give up at once while this
    // is false.
    _isBound = true;
    StartAccept();
    ScheduleSweep();
    return true;
}

bool TCPServer::IsIpv6() const {
    std::lock_guard lock(_acceptorLock);
    asio::error_code ec;
    // On a closed acceptor local_endpoint fails into ec and gives a default IPv4 address, so the
    // answer is false and nothing is thrown.
    return _acceptor && _acceptor->local_endpoint(ec).address().is_v6();
}

// --- Accepting ---------------------------------------------------------------

void TCPServer::StartAccept() {
    std::lock_guard lock(_acceptorLock);
    // A closed acceptor ends the chain here. Otherwise one accept is pending at a time, and its
    // handler keeps the server alive.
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
        size_t open = 0;
        {
            std::lock_guard lock(_playersLock);
            // Pending peers count towards the cap, refusals do not. Only this handler adds peers
            // and the next accept starts after it, so the count cannot grow before the insert
            // below.
            open = _players.size();
        }
        // remoteEc is tested first, since with it set remote holds no client address to check.
        if (remoteEc || !IsAccepting() || !IsAddressAllowed(IPEndPoint(remote))) {
            asio::error_code ignored;
            socket.close(ignored);
        } else if (open >= static_cast<size_t>(std::max(0, MaxConnections))) {
            RefuseFull(std::move(socket));
        } else {
            auto tcpCon = std::make_shared<TcpConnectData>(std::move(socket));
            tcpCon->PrepareConnected();
            auto peer = std::make_shared<NetworkingPlayer>(GetNewUniqueNetworkId(), false, IPEndPoint(remote),
                                                           shared_from_this());
            peer->SetTcpCon(tcpCon);
            {
                std::lock_guard lock(_playersLock);
                _players[peer->_networkId] = Connection{peer, Time.GetAppTimeMs(), 0, false};
            }
            // The peer is in the map by now, so a handler may already close it. Receiving starts
            // afterwards, so playerConnected comes before playerAccepted or playerRejected.
            playerConnected.Raise(peer, shared_from_this());
            if (!BeginReceive(peer, tcpCon)) ClosePeer(peer, false);
        }
    } else {
        // Running out of descriptors lands here, and would again at once:
        // accepting goes on a little later, once connections may have closed.
        TeskLog::Log(LogLevel::Test, "[TCPServer:Accept]\t" + ec.message());
        std::lock_guard lock(_acceptorLock);
        // Disconnect clears _isBound and then cancels the retry timer under this lock, so a retry
        // is either not armed any more or is cancelled.
        if (!_isBound) return;
        _acceptRetryTimer.expires_after(ACCEPT_RETRY_DELAY);
        _acceptRetryTimer.async_wait([self = Self()](const asio::error_code& retryEc) {
            if (!retryEc) self->StartAccept();
        });
        return;
    }
    StartAccept();
}

void TCPServer::RefuseFull(asio::ip::tcp::socket socket) {
    ++_refusedFull;
    auto refusal = std::make_shared<Refusal>(std::move(socket), _ioContext->Io());
    {
        std::lock_guard lock(_playersLock);
        _refusals.insert(refusal);
    }
    const FrameStream notice(VornMsgId::MAX_CONNECTIONS, GetNewUniqueMsgId(), {}, true);
    asio::error_code ec;
    // A blocking send could hold up the thread that has to go on accepting.
    refusal->socket.non_blocking(true, ec);
    // A new connection's socket takes 13 bytes at once.
    refusal->socket.send(asio::buffer(notice.GetFrameSpan().data(), notice.GetFrameSpan().size()), 0, ec);
    // Ends only the sending direction: the client reads the notice and then the end of the stream,
    // while what it still sends is drained.
    refusal->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ec);

    // Posted so that the timer and the first receive are started on the strand their handlers use.
    asio::post(refusal->strand, [refusal, self = Self(), linger = _serverSettings.refusalLingerMs] {
        refusal->Start(linger, [self, refusal] {
            std::lock_guard lock(self->_playersLock);
            self->_refusals.erase(refusal);
        });
    });
}

// --- Receiving -------------------------------------------------------------

void TCPServer::FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) {
    currentPlayer->UpdateActiveTime();
    if (!currentPlayer->_isConnected) {
        // A pending peer has one try: any other first frame, or a token that does not match,
        // closes it.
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
    if (!CanAccept(peer)) {
        RefuseClient(peer);
        return;
    }
    // From here on GetPlayers lists the peer, it may announce payloads up to maxFrameSize, and the
    // sweep applies the idle limit to it instead of the connect deadline.
    peer->_isConnected = true;
    uint8_t payload[sizeof(uint64_t)];
    TeskEndian::Store(payload, peer->_networkId);
    SendAsync(peer, std::make_shared<FrameStream>(VornMsgId::CONNECT_RES, GetNewUniqueMsgId(),
                                                  std::span<const uint8_t>(payload, sizeof(payload)), true));
    // Raised after CONNECT_RES is queued, so that what a handler sends from here reaches the
    // client behind it.
    playerAccepted.Raise(peer, shared_from_this());
}

// The peer was never accepted, so the close raises no playerDisconnected; playerRejected is the
// only event that reports its end after playerConnected.
void TCPServer::RefuseClient(const PlayerPtr& peer) {
    playerRejected.Raise(peer, shared_from_this());
    ClosePeer(peer, false);
}

int32_t TCPServer::MaxPayloadLength(const PlayerPtr& peer) const {
    if (peer && peer->_isConnected) return _settings.maxFrameSize;
    // Limits how much a client can make the server assemble before it has shown its token; the
    // minimum keeps a smaller maxFrameSize in force.
    return std::min(PENDING_MAX_PAYLOAD, _settings.maxFrameSize);
}

// --- Time limits -------------------------------------------------------------

std::chrono::milliseconds TCPServer::SweepInterval() const {
    // Limits of zero or less are switched off and skipped. With 10000, 60000 and 2000 the shortest
    // is 2000, which gives a sweep every 500 ms; a shortest of 12 gives 3 and is raised to 5, one
    // of 8000 gives 2000 and is cut to 1000.
    int32_t shortest = 0;
    for (int32_t limit :
         {_serverSettings.connectDeadlineMs, _serverSettings.idleTimeoutMs, _settings.pingIntervalMs})
        if (limit > 0 && (shortest == 0 || limit < shortest)) shortest = limit;
    if (shortest == 0) return MAX_SWEEP_INTERVAL;
    // A quarter of the shortest limit: a limit is acted on at most a quarter
    // late.
    return std::clamp(std::chrono::milliseconds(shortest / 4), MIN_SWEEP_INTERVAL, MAX_SWEEP_INTERVAL);
}

void TCPServer::ScheduleSweep() {
    // Disconnect clears _isBound before it cancels the timer under this lock, so a sweep that is
    // just ending cannot arm it again after the cancel.
    std::lock_guard lock(_sweepLock);
    if (!_isBound) return;
    _sweepTimer.expires_after(SweepInterval());
    _sweepTimer.async_wait([self = Self()](const asio::error_code& ec) {
        if (ec) return;
        self->Sweep();
        self->ScheduleSweep();
    });
}

void TCPServer::Sweep() {
    const int64_t now = Time.GetAppTimeMs();
    const int32_t deadline = _serverSettings.connectDeadlineMs;
    const int32_t idle = _serverSettings.idleTimeoutMs;
    const int32_t pingInterval = _settings.pingIntervalMs;
    // Peers are collected under the lock and handled after it, because ClosePeer takes
    // _playersLock itself, and so does OnSendQueueFull, which sending a ping can reach.
    std::vector<PlayerPtr> late, silent, toPing;
    {
        std::lock_guard lock(_playersLock);
        for (auto& [id, connection] : _players) {
            const PlayerPtr& peer = connection.peer;
            if (!peer->_isConnected) {
                // Opened at 1000 with a deadline of 5000, a peer is late from 6000 on.
                if (deadline > 0 && now >= connection.openedAt + deadline) late.push_back(peer);
            } else if (idle > 0 && peer->IsTimeout()) {
                silent.push_back(peer);
            } else if (pingInterval > 0 && now - peer->_activeTime.load() >= pingInterval &&
                       now - connection.pingedAt >= pingInterval) {
                // Remembered so that a quiet peer gets one ping per interval and not one per
                // sweep: with an interval of 2000 and the last activity at 10000, it is pinged at
                // 12000 and, if still quiet, not again before 14000.
                connection.pingedAt = now;
                toPing.push_back(peer);
            }
        }
    }
    for (const PlayerPtr& peer : late) {
        TeskLog::Log(LogLevel::Test, "[TCPServer:Sweep]\tno connect request from " + peer->Addr);
        ++_closedAtDeadline;
        ClosePeer(peer, false);
    }
    for (const PlayerPtr& peer : silent) {
        TeskLog::Log(LogLevel::Test,
                     "[TCPServer:Sweep]\tclient " + std::to_string(peer->_networkId) + " idle");
        ++_closedIdle;
        playerTimeout.Raise(peer, shared_from_this());
        ClosePeer(peer, true);
    }
    if (!_isBlockPing)
        for (const PlayerPtr& peer : toPing) SendAsync(peer, GeneratePing());
    // Raised after the work, so whoever sees the count rise knows that a whole sweep is done.
    ++_sweeps;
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
    // A client that does not read must not hold the calling thread, and a
    // network thread not at all.
    const int limit = _ioContext->IsOwnThread() ? 0 : FINAL_FRAME_WAIT_MS;
    // The limit applies twice, to the drain and to the write, so another thread can be held for
    // about 2000 ms in all, and a network thread gets 0 for both.
    SendFinalFrame(netPlayer, FrameStream(VornMsgId::DISCONNECT, GetNewUniqueMsgId(), {}, true), ignored,
                   FinalFrameWait{limit, limit});
}

void TCPServer::OnSendQueueFull(const PlayerPtr& peer) {
    {
        std::lock_guard lock(_playersLock);
        auto it = _players.find(peer->_networkId);
        // Several senders can find the queue full in a row; the flag lets only the first go on, so
        // each connection is counted and logged once.
        if (it == _players.end() || it->second.peer != peer || it->second.sendQueueFull) return;
        it->second.sendQueueFull = true;
    }
    ++_closedSendQueueFull;
    size_t bytes = 0, frames = 0;
    {
        // Taken after _playersLock is released, so the two locks are not nested. Frames may have
        // left since the limit was hit, so the logged figures can be lower than it.
        std::lock_guard lock(peer->_pendingSendLock);
        bytes = peer->_pendingSendBytes;
        frames = peer->_pendingSend.size();
    }
    TeskLog::Log(LogLevel::Warning, "[TCPServer]\tclient " + std::to_string(peer->_networkId) + " (" +
                                        peer->Addr + ") closed: its send queue is full (" +
                                        std::to_string(frames) + " frames, " + std::to_string(bytes) +
                                        " bytes)");
    // Closed without a notice, which would have to wait behind the very frames the client is not
    // taking.
    ClosePeer(peer, false);
}

// --- Closing ---------------------------------------------------------------

void TCPServer::Disconnect(const PlayerPtr& player) {
    ClosePeer(player, true);
}

void TCPServer::Disconnect() {
    // Cleared first, so that accept, retry and sweep handlers running now do not arm themselves
    // again after the cancels below.
    _isBound = false;
    {
        std::lock_guard lock(_acceptorLock);
        if (_acceptor) {
            asio::error_code ignored;
            _acceptor->close(ignored);
        }
        _acceptRetryTimer.cancel();
    }
    {
        std::lock_guard lock(_sweepLock);
        _sweepTimer.cancel();
    }
    // Copies, because ClosePeer and the ends of refusals remove entries from the originals in the
    // meantime.
    std::vector<PlayerPtr> all;
    std::vector<std::shared_ptr<Refusal>> refusals;
    {
        std::lock_guard lock(_playersLock);
        for (const auto& [id, connection] : _players) all.push_back(connection.peer);
        refusals.assign(_refusals.begin(), _refusals.end());
    }
    // Posted because the refusal's handlers use its socket and timer on that strand.
    for (const auto& refusal : refusals) asio::post(refusal->strand, [refusal] { refusal->Close(); });
    // Every client's notice is queued behind what waits for it, then all
    // get one common wait to leave, so that stopping takes at most that
    // long whatever the number of clients.
    for (const PlayerPtr& player : all)
        if (player->_isConnected)
            SendAsync(player, std::make_shared<FrameStream>(VornMsgId::DISCONNECT, GetNewUniqueMsgId(),
                                                            std::span<const uint8_t>(), true));
    // A network thread skips the wait, as it would hold up the completions that empty the queues.
    if (!_ioContext->IsOwnThread()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(FINAL_FRAME_WAIT_MS);
        while (std::chrono::steady_clock::now() < until &&
               !std::all_of(all.begin(), all.end(),
                            [](const PlayerPtr& p) { return !p->GetTcpCon() || IsSendQueueDrained(p); }))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // No notice is asked for, since the accepted clients had theirs queued above. A peer that was
    // closed in the meantime is no longer in the map and is skipped.
    for (const PlayerPtr& player : all) ClosePeer(player, false);
    _ioContext->Join();
}

void TCPServer::ClosePeer(const PlayerPtr& peer, bool notify) {
    if (!peer) return;
    {
        std::lock_guard lock(_playersLock);
        auto it = _players.find(peer->_networkId);
        // Whoever erases the entry does the rest, so when the sweep, a receive error and the owner
        // close the same peer at once, the cleanup and the event happen once.
        if (it == _players.end() || it->second.peer != peer) return;  // closed already
        _players.erase(it);
    }
    // Has to go out before DestroyTcpConnectData closes the socket. The map lock is already
    // released, so the wait for the notice does not hold up other peers.
    if (notify) SendDisconnect(peer);
    // Read before ProcessDisconnect can change it.
    const bool wasAccepted = peer->_isConnected;
    peer->ProcessDisconnect();
    DestroyTcpConnectData(*peer);
    // Comes after the socket is detached: SendAsync drops frames from then on, so the queue is not
    // filled again.
    ClearSend(peer);
    if (wasAccepted) playerDisconnected.Raise(peer, shared_from_this());
}

// --- Clients ----------------------------------------------------------------

std::vector<PlayerPtr> TCPServer::GetPlayers() const {
    std::lock_guard lock(_playersLock);
    std::vector<PlayerPtr> accepted;
    for (const auto& [id, connection] : _players)
        if (connection.peer->_isConnected) accepted.push_back(connection.peer);
    return accepted;
}

PlayerPtr TCPServer::GetPlayer(uint64_t networkId) const {
    std::lock_guard lock(_playersLock);
    auto it = _players.find(networkId);
    // Null for an unknown id and also for a peer that is still pending.
    return it != _players.end() && it->second.peer->_isConnected ? it->second.peer : nullptr;
}

TcpServerStats TCPServer::GetStats() const {
    TcpServerStats stats;
    {
        std::lock_guard lock(_playersLock);
        stats.open = _players.size();
        for (const auto& [id, connection] : _players)
            if (connection.peer->_isConnected) ++stats.accepted;
    }
    // The counters are read one by one outside the lock, so they may belong to slightly different
    // moments than open and accepted.
    stats.sweeps = _sweeps;
    stats.refusedFull = _refusedFull;
    stats.closedAtDeadline = _closedAtDeadline;
    stats.closedIdle = _closedIdle;
    stats.closedSendQueueFull = _closedSendQueueFull;
    return stats;
}

}  // namespace TeskVorn::Networking
