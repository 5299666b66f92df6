#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/base/IPEndPoint.h"
#include "net/tcp/BaseTCP.h"
#include "net/threading/AutoResetEvent.h"

namespace TeskVorn::Networking {

// The client side of one TCP connection: connects, sends the connect request,
// becomes accepted on the server's connect response, then exchanges frames
// until either side closes. Used for one connection only.
//
// Threads: the connect sequence runs on a worker-pool task, completions on
// the network threads, the ping loop on its own worker-pool task; owners may
// send and disconnect from any thread.
class TCPClient : public BaseTCP {
public:
    explicit TCPClient(NetWorkerSettings settings = {});

    // Queues the connect sequence on a worker thread and returns true at
    // once; clientPort is not used by TCP.
    bool Connect(const std::string& host, int port, int clientPort) override;
    bool IsIpv6() const override;

    // The path of all data, ping and pong frames.
    void SendAsync(const FramePtr& frame);
    using BaseTCP::SendAsync;
    // Synchronous send of the whole frame (the connect request and the
    // disconnect notice); a failure is logged and disconnects.
    void Send(TcpConnectData& tcpCon, const FrameStream& frame);
    void SendPing() override;
    void SendPong(const PlayerPtr& playerRequesting, TeskUtcTime time) override;
    // Sends DISCONNECT once accepted while the socket exists, after the
    // frames already queued (see SendFinalFrame).
    void SendDisconnect(const PlayerPtr& netPlayer) override;
    void Disconnect(const PlayerPtr& player) override;
    void Disconnect() override;
    // Closes everything; raises disconnected when the client was accepted.
    // A second call does nothing; a connect sequence still to come does not
    // connect.
    void CloseConnection();
    // CONNECT_RES is the acceptance; every other frame is dispatched.
    void FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) override;
    void RunPingThread();
    // Shuts both directions of the socket without closing it, so that the
    // read side sees the end of the stream (for tests).
    void TestShutdown();

    // The peer that stands for the server; none after closing.
    PlayerPtr GetNetServer() const;
    // How often the ping loop has looked whether a ping is due (for tests
    // that must know the loop has seen a change).
    uint64_t PingChecks() const { return _pingChecks.load(); }

    // Whether acceptance starts the ping loop.
    std::atomic<bool> _isRunPingThread{true};

protected:
    void DropPeer(const PlayerPtr& peer) override { Disconnect(peer); }
    const char* LogName() const override { return "TCPClient"; }

private:
    enum class ConnectState { Pending, Completed, Abandoned };

    void ConnectSequence(const std::string& host, int port);
    void ConnectCallback(const asio::error_code& ec, const std::shared_ptr<TcpConnectData>& tcpCon);
    // Whichever of the connect wait and the connect completion comes first
    // decides the attempt.
    bool ClaimConnect(ConnectState outcome);
    void FailConnect();
    void OnConnectResponse(const FramePtr& frame);
    void PingLoop();
    std::shared_ptr<TCPClient> Self() { return std::static_pointer_cast<TCPClient>(shared_from_this()); }

    mutable std::mutex _netServerLock;
    PlayerPtr _netServer;
    mutable std::mutex _hostEndPointLock;
    std::optional<IPEndPoint> _hostEndPoint;
    std::atomic<int64_t> _lastSentTime{0};
    std::atomic<uint64_t> _pingChecks{0};
    Threading::AutoResetEvent _pingWaitEvent;
    std::recursive_mutex _lockClose;
    // Set by the first close, also when it comes before the connect sequence
    // has created the connection (which then never starts).
    std::atomic<bool> _isClosed{false};
    Threading::AutoResetEvent _connectDoneEvent;
    std::atomic<ConnectState> _connectState{ConnectState::Pending};
};

}  // namespace TeskVorn::Networking
