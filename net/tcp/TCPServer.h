#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "net/core/IConnectionFilter.h"
#include "net/core/IServer.h"
#include "net/core/NetIoContext.h"
#include "net/core/ServerAdmission.h"
#include "net/tcp/BaseTCP.h"

namespace TeskVorn::Networking {

// The server side of the TCP transport, for the reference servers and tests.
// A client's first frame must be a CONNECT_REQ carrying the expected token
// (SetConnectStr); the server then answers CONNECT_RES with the client's
// network id, otherwise it closes the socket. Accepted clients' PINGs are
// answered, their data frames raised through _byteDataReceived, and every
// frame they send through messageReceived.
//
// Events: playerConnected (TCP connection opened), playerAccepted,
// playerRejected (wrong token or first frame, full server, filter),
// playerDisconnected (an accepted client left or was dropped). Events are
// raised on the server's own network thread.
class TCPServer : public BaseTCP, public ServerAdmission {
public:
    // Payload limit of frames from clients not yet accepted.
    static constexpr int32_t PENDING_MAX_PAYLOAD = 1024;

    // The server runs on an execution context of its own, so that its load
    // never delays the client connections of the same process. One thread
    // is the fastest for short handlers; handlers that block need more.
    static constexpr int DEFAULT_THREAD_COUNT = 1;

    explicit TCPServer(int32_t maxConnections = 1024, NetWorkerSettings settings = {},
                       int threadCount = DEFAULT_THREAD_COUNT);
    ~TCPServer() override;

    // Binds and listens on host and port (port 0 lets the OS choose; see
    // GetPort()). clientPort is not used. Throws FailedBindingException.
    bool Connect(const std::string& host, int port, int clientPort = 0) override;
    bool IsIpv6() const override;

    // Sends DISCONNECT to the client, then closes its connection.
    void Disconnect(const PlayerPtr& player) override;
    // Stops the server: closes the listener and drops every client with a
    // DISCONNECT.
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

protected:
    int64_t AdmissionTimeMs() const override { return Time.GetAppTimeMs(); }
    void DropPeer(const PlayerPtr& peer) override { ClosePeer(peer, false); }
    int32_t MaxPayloadLength(const PlayerPtr& peer) const override;
    const char* LogName() const override { return "TCPServer"; }

private:
    void StartAccept();
    void OnAccept(const asio::error_code& ec, asio::ip::tcp::socket socket);
    void AcceptClient(const PlayerPtr& peer);
    void RefuseClient(const PlayerPtr& peer);
    void ClosePeer(const PlayerPtr& peer, bool notify);
    std::shared_ptr<TCPServer> Self() { return std::static_pointer_cast<TCPServer>(shared_from_this()); }

    const std::shared_ptr<NetIoContext> _ioContext;
    mutable std::mutex _acceptorLock;
    std::unique_ptr<asio::ip::tcp::acceptor> _acceptor;
    mutable std::mutex _playersLock;
    // Every open connection by network id; accepted ones are marked connected.
    std::map<uint64_t, PlayerPtr> _players;
};

}  // namespace TeskVorn::Networking
