#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/json/TeskJson.h"
#include "framework/util/TeskDateTime.h"
#include "net/base/IPEndPoint.h"
#include "net/core/NetConstants.h"
#include "net/core/NetEvent.h"
#include "net/core/NetWorkerSettings.h"
#include "net/core/NetworkingPlayer.h"
#include "net/core/TimeManager.h"
#include "net/frame/FrameStream.h"

namespace TeskVorn::Networking {

class NetWorker;
using NetWorkerPtr = std::shared_ptr<NetWorker>;

using BaseNetworkEvent = NetEvent<const NetWorkerPtr&>;
using PlayerEvent = NetEvent<const PlayerPtr&, const NetWorkerPtr&>;
using FrameEvent = NetEvent<const PlayerPtr&, const FramePtr&, const NetWorkerPtr&>;
using PingEvent = NetEvent<double, const NetWorkerPtr&>;
using ByteDataReceived = NetEvent<const PlayerPtr&, const FramePtr&>;
using ConnectErrorEvent = NetEvent<const NetWorkerPtr&>;

// The shared base of the transports: the connect token, the id counters,
// ping and pong, dispatch of received frames, the owner's events and the
// diagnostics of connecting. Always owned by a std::shared_ptr (completions
// and worker tasks keep it alive while they run).
//
// Events are raised on whichever transport thread notices the condition;
// subscribers hand the work over to their own threads.
class NetWorker : public std::enable_shared_from_this<NetWorker> {
public:
    explicit NetWorker(NetWorkerSettings settings = {});
    NetWorker(int32_t maxConnections, NetWorkerSettings settings);
    virtual ~NetWorker() = default;
    NetWorker(const NetWorker&) = delete;
    NetWorker& operator=(const NetWorker&) = delete;

    // --- Events ---
    ByteDataReceived _byteDataReceived;
    BaseNetworkEvent serverAccepted;
    BaseNetworkEvent disconnected;
    PlayerEvent playerConnected;
    PlayerEvent playerDisconnected;
    PlayerEvent playerTimeout;
    PlayerEvent playerAccepted;
    PlayerEvent playerRejected;
    FrameEvent messageReceived;
    PingEvent onPingPong;
    ConnectErrorEvent _onConnectError;

    // --- Operations of every transport ---
    // Starts connecting (a client) or listening (a server).
    virtual bool Connect(const std::string& host, int port, int clientPort);
    virtual bool IsIpv6() const { return true; }
    virtual void Disconnect(const PlayerPtr& player);
    // Tells the other side that this side leaves.
    virtual void SendDisconnect(const PlayerPtr& netPlayer);
    virtual void Disconnect() = 0;
    // Entry point of every received frame.
    virtual void FireRead(const FramePtr& frame, const PlayerPtr& currentPlayer) = 0;
    virtual void SendPing() = 0;
    // A PONG carrying `time` (the ticks of the PING answered).
    virtual void SendPong(const PlayerPtr& playerRequesting, TeskUtcTime time) = 0;

    // The token is Base64(SHA-1(UTF-8 of connectStr)): always 28 characters.
    void SetConnectStr(const std::string& connectStr);
    std::string GetConnectReqStr() const;

    // The end point of host and port: the literal address, "localhost" as
    // 127.0.0.1, else the first address DNS gives; none when DNS gives
    // nothing. A failing lookup throws std::system_error.
    static std::optional<IPEndPoint> ResolveHost(const std::string& host, int port);

    uint64_t GetNewUniqueMsgId() { return static_cast<uint64_t>(++_genUniqueMsgId); }
    uint64_t GetNewUniqueNetworkId() { return static_cast<uint64_t>(++_genUniqueNetworkId); }

    // Whether this networker accepts clients.
    bool IsServer() const;

    // A PING carrying the current UTC ticks.
    FramePtr GeneratePing();

    // --- State ---
    // A copy of the diagnostics of the last connect.
    JsonNode GetConnectInfoNode() const;
    PlayerPtr GetMe() const;
    uint16_t GetPort() const { return Port.load(); }
    bool IsBound() const { return _isBound.load(); }
    const NetWorkerSettings& GetSettings() const { return _settings; }
    // Whether the networker is stream-based.
    virtual bool IsStream() const { return false; }

    std::atomic<int32_t> _activeTimeout{ACTIVE_TIMEOUT};
    // When set, no PING is sent and no PING is answered.
    std::atomic<bool> _isBlockPing{false};
    // Test switches of the owner's test mode; the transport does not read them.
    std::atomic<bool> _isBlockRead{false};
    std::atomic<bool> _isBlockSend{false};
    const int32_t MaxConnections = 0;
    std::atomic<uint16_t> Port{0};
    std::atomic<uint64_t> _bandwidthIn{0};
    std::atomic<uint64_t> _bandwidthOut{0};
    // Stored and never applied.
    std::atomic<int32_t> LatencySimulation{0};
    const TimeManager Time;

protected:
    FramePtr GeneratePong(TeskUtcTime time);
    // PING is answered with a PONG, PONG measures the round trip, BYTE_DATA
    // goes to _byteDataReceived; other ids are ignored. A PING or PONG
    // without its 8 bytes of ticks, or with ticks out of range, throws. A
    // PONG whose round trip is negative or longer than an int32 of ms (the
    // peer answered with ticks of its own choosing) measures nothing.
    void OnMessageReceived(const PlayerPtr& player, const FramePtr& frame);
    // Marks Me connected, then raises serverAccepted.
    void OnServerAccepted();
    // `ping` is clamped to the int32 range before it is stored as a latency.
    void OnPingRecieved(double ping, const PlayerPtr& player);
    void FireConnectionError();
    void FireDisconnected();
    void SetPort(uint16_t port) { Port = port; }
    void SetMe(PlayerPtr me);

    // Diagnostics: replaced at the start of every connect by an object
    // holding "host" and "port", then filled.
    void ResetConnectInfo(const std::string& host, int port);
    template <class T>
    void SetConnectInfo(const std::string& key, const T& value) {
        std::lock_guard lock(_connectInfoLock);
        _connectInfoNode[key] = value;
    }

    std::atomic<bool> _isBound{false};
    const NetWorkerSettings _settings;

private:
    mutable std::mutex _connectInfoLock;
    JsonNode _connectInfoNode = JsonNode::object();
    mutable std::mutex _connectReqLock;
    std::string _connectReqStr;
    mutable std::mutex _meLock;
    PlayerPtr Me;
    std::atomic<int64_t> _genUniqueNetworkId{-1};
    std::atomic<int64_t> _genUniqueMsgId{0};
};

}  // namespace TeskVorn::Networking
