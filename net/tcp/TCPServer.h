#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "net/core/IConnectionFilter.h"
#include "net/core/IServer.h"
#include "net/core/NetIoContext.h"
#include "net/core/ServerAdmission.h"
#include "net/tcp/BaseTCP.h"
#include "net/tcp/TcpServerSettings.h"

namespace TeskVorn::Networking {

// The server side of the TCP transport, for the reference servers and tests.
// A client's first frame must be a CONNECT_REQ carrying the expected token
// (SetConnectStr); the server then answers CONNECT_RES with the client's
// network id, otherwise it closes the socket. Accepted clients' PINGs are
// answered, their data frames raised through _byteDataReceived, and every
// frame they send through messageReceived.
//
// Limits (TcpServerSettings): at most maxConnections open connections (the
// next one gets MAX_CONNECTIONS and is closed); a connection that has not
// sent its connect request by connectDeadlineMs is closed; an accepted client
// silent for idleTimeoutMs is dropped with playerTimeout and a DISCONNECT
// (the server pings a client once it has been silent for a ping interval,
// so a client that answers stays); a client whose send queue reaches
// sendQueueMaxBytes or sendQueueMaxFrames is closed (one warning line), the
// others are served on. One timer on the server's own threads makes these
// checks for every connection; no thread is started per client.
//
// Threads: threadCount threads run socket completions and the timer; events
// and received frames are raised on them, so subscribers must not block
// there. Hand the work to a HandlerExecutor (net/server/HandlerExecutor.h)
// through PeerStrands (net/server/PeerStrands.h): every client's events and
// frames then run in order on the client's own strand off the network
// threads, and the frame is passed on by pointer, not copied. Disconnect()
// sends every client a DISCONNECT, closes everything and joins the threads.
//
// Events: playerConnected (TCP connection opened), playerAccepted,
// playerRejected (wrong token or first frame, filter), playerTimeout (idle),
// playerDisconnected (an accepted client left or was dropped).
class TCPServer : public BaseTCP, public ServerAdmission {
public:
    // Payload limit of frames from clients not yet accepted.
    static constexpr int32_t PENDING_MAX_PAYLOAD = 1024;

    // The server runs on an execution context of its own, so that its load
    // never delays the client connections of the same process. One thread
    // is the fastest for short handlers.
    static constexpr int DEFAULT_THREAD_COUNT = 1;

    TCPServer(TcpServerSettings serverSettings, NetWorkerSettings settings);
    explicit TCPServer(int32_t maxConnections = 1024, NetWorkerSettings settings = {},
                       int threadCount = DEFAULT_THREAD_COUNT);
    ~TCPServer() override;

    // Binds and listens on host and port (port 0 lets the OS choose; see
    // GetPort()). clientPort is not used. Throws FailedBindingException.
    bool Connect(const std::string& host, int port, int clientPort = 0) override;
    bool IsIpv6() const override;

    // Sends DISCONNECT to the client (after what is queued for it, waiting at
    // most FINAL_FRAME_WAIT_MS, not at all on a network thread), then closes
    // its connection.
    void Disconnect(const PlayerPtr& player) override;
    // Stops the server: closes the listener, queues a DISCONNECT for every
    // client, gives them together at most FINAL_FRAME_WAIT_MS to leave,
    // closes every connection and joins the server's threads (all but the
    // calling one, when a handler on a network thread calls it).
    void Disconnect() override;
    void SendDisconnect(const PlayerPtr& netPlayer) override;
    void FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) override;
    // Pings every accepted client.
    void SendPing() override;
    void SendPong(const PlayerPtr& playerRequesting, TeskUtcTime time) override;

    // One BYTE_DATA frame to the client.
    void SendByteData(const PlayerPtr& player, std::span<const uint8_t> data);

    // Accepted clients.
    std::vector<PlayerPtr> GetPlayers() const;
    PlayerPtr GetPlayer(uint64_t networkId) const override;

    const TcpServerSettings& GetServerSettings() const { return _serverSettings; }
    TcpServerStats GetStats() const;
    int ThreadCount() const { return _ioContext->ThreadCount(); }

protected:
    int64_t AdmissionTimeMs() const override { return Time.GetAppTimeMs(); }
    void DropPeer(const PlayerPtr& peer) override { ClosePeer(peer, false); }
    void OnSendQueueFull(const PlayerPtr& peer) override;
    int32_t MaxPayloadLength(const PlayerPtr& peer) const override;
    const char* LogName() const override { return "TCPServer"; }

private:
    // One open connection.
    struct Connection {
        PlayerPtr peer;
        // When it opened, in app ms (for the connect deadline).
        int64_t openedAt = 0;
        // When the server last pinged it.
        int64_t pingedAt = 0;
        bool sendQueueFull = false;
    };
    struct Refusal;

    void StartAccept();
    void OnAccept(const asio::error_code& ec, asio::ip::tcp::socket socket);
    // Sends MAX_CONNECTIONS, then closes once the client has closed or the
    // linger time has passed.
    void RefuseFull(asio::ip::tcp::socket socket);
    void AcceptClient(const PlayerPtr& peer);
    void RefuseClient(const PlayerPtr& peer);
    // notify: a DISCONNECT goes first (see Disconnect(player)).
    void ClosePeer(const PlayerPtr& peer, bool notify);

    // The deadline, idle and ping checks, every SweepInterval().
    void ScheduleSweep();
    void Sweep();
    std::chrono::milliseconds SweepInterval() const;

    std::shared_ptr<TCPServer> Self() { return std::static_pointer_cast<TCPServer>(shared_from_this()); }

    const TcpServerSettings _serverSettings;
    const std::shared_ptr<NetIoContext> _ioContext;
    mutable std::mutex _acceptorLock;
    std::unique_ptr<asio::ip::tcp::acceptor> _acceptor;
    asio::steady_timer _acceptRetryTimer;
    std::mutex _sweepLock;
    asio::steady_timer _sweepTimer;
    mutable std::mutex _playersLock;
    // Every open connection by network id; accepted ones are marked connected.
    std::map<uint64_t, Connection> _players;
    std::set<std::shared_ptr<Refusal>> _refusals;

    std::atomic<uint64_t> _sweeps{0};
    std::atomic<uint64_t> _refusedFull{0};
    std::atomic<uint64_t> _closedAtDeadline{0};
    std::atomic<uint64_t> _closedIdle{0};
    std::atomic<uint64_t> _closedSendQueueFull{0};
};

}  // namespace TeskVorn::Networking
