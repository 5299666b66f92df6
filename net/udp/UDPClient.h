#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/base/IPEndPoint.h"
#include "net/core/IClient.h"
#include "net/threading/AutoResetEvent.h"
#include "net/udp/BaseUDP.h"

namespace TeskVorn::Networking {

// The client side of one reliable UDP connection: binds a socket, repeats
// the connect request every CONNECT_REPEAT_INTERVAL until the server's
// connect response arrives or CONNECTION_TIMEOUT has passed, then exchanges
// frames until either side leaves. Used for one connection only.
//
// Threads: the read loop and the connect timer run on worker-pool tasks, the
// server peer's send thread on another; owners may send and disconnect from
// any thread. The connect timer counts on the networker's clock, so a test
// clock that runs faster makes the connect deadline come sooner.
class UDPClient : public BaseUDP, public IClient {
public:
    static constexpr int64_t CONNECTION_TIMEOUT = 10000;
    static constexpr int64_t CONNECT_REPEAT_INTERVAL = 2000;
    // Local ports tried from the wished client port on.
    static constexpr int CLIENT_PORT_TRIES = 10;

    explicit UDPClient(NetWorkerSettings settings = {});
    ~UDPClient() override;

    // Binds a socket (to clientPort, or one of the nine ports after it, or
    // any port), starts the read loop, sends the connect request and starts
    // the connect timer. False when that could not be started; the
    // connect-error event has been raised then.
    bool Connect(const std::string& host, int port, int clientPort) override;
    bool IsIpv6() const override;

    // Sends the frame to the server; dropped after closing.
    void Send(const FramePtr& frame, bool reliable);
    void SendPing() override;
    void SendPong(const PlayerPtr& playerRequesting, TeskUtcTime time) override;
    // Sends DISCONNECT to the server when a socket exists, then closes.
    void Disconnect() override;
    // A failed send to the server closes the connection as Disconnect() does.
    void Disconnect(const PlayerPtr& player) override;
    // DISCONNECT closes, CONNECT_RES accepts (once), everything else is
    // dispatched.
    void FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) override;

    // The peer that stands for the server; none after closing.
    PlayerPtr GetServer() const override;

private:
    void ReadNetwork();
    void ConnectTimerLoop();
    void OnConnectTimer();
    void StopConnectTimer();
    void SendConnectRequest(uint64_t uniqueId);
    // Closes and raises the connect-error event, once, while a socket exists.
    void ConnectError();
    void CloseConnection();
    void OnConnectResponse(const FramePtr& frame);
    std::shared_ptr<UDPClient> Self() { return std::static_pointer_cast<UDPClient>(shared_from_this()); }

    mutable std::mutex _serverLock;
    PlayerPtr _netPlayerServer;
    Threading::AutoResetEvent _connectTimerWake;
    std::atomic<bool> _isConnectTimerRunning{false};
    // The connect deadline in ms; -1 when stopped.
    std::atomic<int64_t> _connectTimeout{-1};
    std::atomic<uint64_t> _connectUniqueMsgId{0};
    // Connect error against closing and acceptance.
    std::recursive_mutex _lockUdpNet;
    mutable std::mutex _hostEndPointLock;
    std::optional<IPEndPoint> _hostEndPoint;
    std::optional<IPEndPoint> GetHostEndPoint() const;
};

}  // namespace TeskVorn::Networking
