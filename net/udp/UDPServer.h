#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <asio/steady_timer.hpp>

#include "net/core/IConnectionFilter.h"
#include "net/core/IServer.h"
#include "net/core/NetIoContext.h"
#include "net/core/ServerAdmission.h"
#include "net/udp/BaseUDP.h"
#include "net/udp/UdpSendPass.h"

namespace TeskVorn::Networking {

// The server side of the reliable UDP transport, for the reference servers
// and tests. Every CONNECT_REQ carrying the expected token (SetConnectStr) is
// answered with an unreliable CONNECT_RES; the same end point always gets the
// same network id, so the client's repeated requests are answered alike.
// Accepted clients' reliable packets are confirmed, their frames delivered in
// order, their PINGs answered, their data frames raised through
// _byteDataReceived and every frame they send through messageReceived.
//
// A client silent for longer than _activeTimeout ms (a client that has sent
// a reliable frame pings every few seconds) is dropped with a DISCONNECT and
// playerTimeout; a time-out of 0 or less keeps silent clients.
//
// Events: playerConnected and playerAccepted (first valid request of an end
// point), playerRejected (wrong token, full server, ban or filter),
// playerTimeout (silent), playerDisconnected (an accepted client left or was
// dropped).
//
// Threads, whatever the number of clients: one reader thread (reassembly,
// confirmations, events, FireRead) and one thread that runs the reliable
// send passes of all clients and the time-out check from timers. Subscribers
// must not block the reader; hand the work to a HandlerExecutor through
// PeerStrands (net/server/PeerStrands.h), as for the TCP server.
// Disconnect() joins both threads (all but the calling one).
class UDPServer : public BaseUDP, public ServerAdmission {
public:
    // How often silent clients are looked for.
    static constexpr int32_t TIMEOUT_CHECK_INTERVAL = 1000;

    explicit UDPServer(int32_t maxConnections = 1024, NetWorkerSettings settings = {});
    ~UDPServer() override;

    // Binds host and port (port 0 lets the OS choose; see GetPort()) and
    // starts serving. clientPort is not used. Throws FailedBindingException.
    bool Connect(const std::string& host, int port, int clientPort = 0) override;
    bool IsIpv6() const override;

    // Sends DISCONNECT to the client, then forgets it.
    void Disconnect(const PlayerPtr& player) override;
    // Stops the server: every client gets a DISCONNECT, the socket closes,
    // the threads are joined.
    void Disconnect() override;
    void FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) override;
    // Pings every accepted client.
    void SendPing() override;
    void SendPong(const PlayerPtr& playerRequesting, TeskUtcTime time) override;

    // Sends the frame to the client; dropped when it is not connected.
    void Send(const PlayerPtr& player, const FramePtr& frame, bool reliable);
    // One BYTE_DATA frame to the client.
    void SendByteData(const PlayerPtr& player, std::span<const uint8_t> data, bool reliable = true);

    // Accepted clients.
    std::vector<PlayerPtr> GetPlayers() const;
    PlayerPtr GetPlayer(uint64_t networkId) const override;

    // Clients with reliable frames being sent or waiting for confirmation.
    size_t SendingClientCount() const { return _sendingCount.load(); }

protected:
    int64_t AdmissionTimeMs() const override { return Time.GetAppTimeMs(); }
    // Queues a pass for the peer on the send thread.
    void OnReliableQueued(const PlayerPtr& peer) override;

private:
    struct EndPointOrder {
        bool operator()(const IPEndPoint& a, const IPEndPoint& b) const {
            return std::tie(a.Address, a.Port) < std::tie(b.Address, b.Port);
        }
    };

    // One client's reliable sending, touched only by the send thread.
    struct Sender {
        PlayerPtr peer;
        UdpSendPass pass;
    };

    void ReadNetwork();
    // Runs the pass of every client with reliable work, then waits for the
    // soonest one due (or for new work).
    void SendPass();
    void ArmSendTimer(int64_t waitMs);
    void ScheduleTimeoutCheck();
    void CheckTimeouts();
    // Answers a connect request datagram; false when the datagram is not one.
    bool HandleConnectRequest(const IPEndPoint& from, const TeskByte& datagram, const PlayerPtr& known);
    void SendConnectResponse(const PlayerPtr& peer);
    void Reject(const IPEndPoint& from);
    void ClosePeer(const PlayerPtr& peer, bool notify);
    PlayerPtr FindByEndPoint(const IPEndPoint& endPoint) const;
    std::shared_ptr<UDPServer> Self() { return std::static_pointer_cast<UDPServer>(shared_from_this()); }

    mutable std::mutex _playersLock;
    std::map<IPEndPoint, PlayerPtr, EndPointOrder> _players;
    std::optional<IPEndPoint> _localEndPoint;

    const std::shared_ptr<NetIoContext> _ioContext;
    std::mutex _readerLock;
    std::thread _reader;
    // Touched on the send thread only.
    asio::steady_timer _sendTimer;
    asio::steady_timer _timeoutTimer;
    std::map<uint64_t, Sender> _senders;
    std::atomic<size_t> _sendingCount{0};
    // Clients with new reliable frames, for the next pass.
    std::mutex _queuedLock;
    std::vector<PlayerPtr> _queued;
    bool _passPosted = false;
};

}  // namespace TeskVorn::Networking
