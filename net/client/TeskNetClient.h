#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "framework/json/TeskJson.h"
#include "net/client/TeskNetPacket.h"
#include "net/core/NetEvent.h"
#include "net/core/NetWorker.h"
#include "net/core/NetWorkerSettings.h"
#include "net/threading/AutoResetEvent.h"

// One server connection as the rest of the program sees it. Picks the address
// family (with one retry over the other family), creates the transport, and
// delivers every received data frame and transport event, in arrival order,
// on its own run thread (one per connect attempt) through three events;
// packets queued by the time of a pass are delivered before actions.
//
// Always owned by a std::shared_ptr: the run threads keep the client alive
// until Destroy() ends them, so the owner must call Destroy(). After Destroy()
// returns no event is raised any more. A client is used for one connection.
class TeskNetClient : public std::enable_shared_from_this<TeskNetClient> {
public:
    using NetWorkerPtr = TeskVorn::Networking::NetWorkerPtr;
    using PlayerPtr = TeskVorn::Networking::PlayerPtr;
    using Action = std::function<void()>;

    TeskNetClient();
    ~TeskNetClient();
    TeskNetClient(const TeskNetClient&) = delete;
    TeskNetClient& operator=(const TeskNetClient&) = delete;

    // Raised on the run thread (see Connect and Destroy for the exceptions).
    TeskVorn::Networking::NetEvent<const NetWorkerPtr&> onConnected;
    // The networker, or null when no attempt could be made.
    TeskVorn::Networking::NetEvent<const NetWorkerPtr&> onDisconnected;
    TeskVorn::Networking::NetEvent<const TeskNetPacket&> onMsgReceived;

    // Connection options read by Connect ("isBlockPing": non-zero blocks
    // pings). Set before Connect.
    void SetConnectInfoNode(std::optional<JsonNode> connectInfoNode);
    // Settings given to every transport this client creates. Set before
    // Connect.
    void SetTransportSettings(TeskVorn::Networking::NetWorkerSettings settings);

    // Starts connecting to the preferred address (ipv6 when isIpv6First),
    // or the other one when it is empty (then without a retry). With both
    // empty, onDisconnected(null) is raised before Connect returns, on the
    // calling thread, and no thread starts. clientPort is for UDP only.
    void Connect(bool isUdp, const std::string& ipv4, const std::string& ipv6, int port,
                 const std::string& connectStr, bool isIpv6First, int clientPort);

    // Sends one data message to the server; dropped without a transport.
    void SendData(std::span<const uint8_t> data, const PlayerPtr& netPlayer = nullptr);
    // target is not used: a client always sends to its server.
    void SendByteData(std::span<const uint8_t> data, const PlayerPtr& target, bool reliable);

    bool IsUseIpv6() const { return _isUseIpv6; }
    bool IsConnected() const { return _isConnected; }
    // Connecting has failed for good.
    bool IsConnectError() const { return _isConnectError; }
    // The transport's diagnostics of the last failed attempt of each family.
    std::optional<JsonNode> GetIpv4ConnectInfoNode() const;
    std::optional<JsonNode> GetIpv6ConnectInfoNode() const;
    NetWorkerPtr GetNetworker() const;

    // Queues an action for the run thread and wakes it.
    void AddPendingAction(Action action);
    // Takes all pending packets at once.
    std::vector<TeskNetPacket> DequeuePackets();
    // Starts a new run thread.
    void Run();
    // Ends the client: delivers what is pending on the calling thread, sends
    // DISCONNECT when accepted and closes the transport without raising
    // onDisconnected. No retry starts afterwards.
    void Destroy();

private:
    struct Subscriptions {
        uint64_t connectError = 0, accepted = 0, disconnected = 0, data = 0;
    };

    void ConnectInternal(const std::string& ip, int port, const std::string& connectStr, int clientPort);
    NetWorkerPtr CreateTransport();
    void Subscribe(const NetWorkerPtr& networker);
    static void Unsubscribe(const NetWorkerPtr& networker, const Subscriptions& subscriptions);
    void StartRunThread();
    static void RunStep(const std::weak_ptr<TeskNetClient>& weak, void (TeskNetClient::*step)());
    void OnConnectError();
    void OnAccepted();
    void RunLoop();
    void RetryOtherFamily();
    // Ends the current attempt (the owner's Destroy, or a failed first attempt).
    void DestroyAttempt();
    void DeliverPackets();
    void DeliverActions();
    // Raises an event unless the owner has destroyed the client.
    void RaiseGuarded(const Action& raise);
    void FailForGood(const NetWorkerPtr& networker);

    mutable std::mutex _attemptLock;  // guards _networker, _subscriptions, _runThreads and owner destroy
    NetWorkerPtr _networker;
    Subscriptions _subscriptions;
    std::vector<std::thread> _runThreads;
    TeskVorn::Threading::AutoResetEvent _runWaitEvent;
    std::mutex _packetLock;
    std::deque<TeskNetPacket> _pendingPacketQueue;
    std::mutex _actionLock;
    std::deque<Action> _pendingActionQueue;
    // Held while delivering, so that deliveries from the run thread and from
    // Destroy never interleave; re-entrant for handlers that call Destroy.
    std::recursive_mutex _deliverLock;
    bool _isDeliveryClosed = false;

    std::atomic<bool> _isUdp{false};
    std::atomic<bool> _isDestroy{false};
    std::atomic<bool> _isOwnerDestroyed{false};
    std::atomic<bool> _isUseIpv6{false};
    std::atomic<bool> _isRetried{false};
    std::atomic<bool> _isConnected{false};
    std::atomic<bool> _isIpv6First{false};
    std::atomic<bool> _isConnectError{false};
    std::string _ipv4, _ipv6, _connectStr;
    int32_t _port = 0;
    int32_t _clientPort = 0;
    std::optional<JsonNode> _connectInfoNode;
    TeskVorn::Networking::NetWorkerSettings _transportSettings;
    mutable std::mutex _diagnosticsLock;
    std::optional<JsonNode> _ipv4ConnectInfoNode, _ipv6ConnectInfoNode;
};
