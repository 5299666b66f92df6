#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/core/IPEndPoint.h"
#include "net/frame/FrameStream.h"
#include "net/threading/AutoResetEvent.h"

namespace TeskVorn::Networking {

class NetWorker;
class TcpConnectData;
class NetworkingPlayer;
class UDPPacketComposer;
class UDPPacketManager;
using PlayerPtr = std::shared_ptr<NetworkingPlayer>;

// One peer of a networker: for a client, the server it talks to and, once
// accepted, the client itself (the networker's Me). Always owned by a
// std::shared_ptr.
class NetworkingPlayer : public std::enable_shared_from_this<NetworkingPlayer> {
public:
    // The peer's ping interval comes from the networker's settings.
    NetworkingPlayer(uint64_t networkId, bool isHost, std::optional<IPEndPoint> endPoint,
                     const std::shared_ptr<NetWorker>& networker);
    ~NetworkingPlayer();
    NetworkingPlayer(const NetworkingPlayer&) = delete;
    NetworkingPlayer& operator=(const NetworkingPlayer&) = delete;

    // --- TCP state ---
    std::shared_ptr<TcpConnectData> GetTcpCon() const;
    void SetTcpCon(std::shared_ptr<TcpConnectData> tcpCon);
    // Detaches the TCP data and closes its socket.
    void DestroyTcpConnectData();

    // A TCP send to this peer is in flight; guarded with the queue by
    // _pendingSendLock. _sendStateChanged is notified when a send ends and
    // when the TCP data is detached.
    bool _isSending = false;
    std::deque<FramePtr> _pendingSend;
    std::mutex _pendingSendLock;
    std::condition_variable _sendStateChanged;

    // --- Identity ---
    const std::optional<IPEndPoint> _endPoint;
    const uint64_t _networkId;
    // The end point's text ("" without one).
    const std::string Addr;
    uint16_t GetPort() const { return Port.load(); }
    // Sets the port only while it is 0.
    void AssignPort(uint16_t port);
    std::atomic<uint16_t> Port{0};
    const bool IsHost;

    std::atomic<bool> _isConnected{false};
    std::atomic<uint16_t> MessageGroup{0};
    void SetMessageGroup(uint16_t group) { MessageGroup = group; }

    // --- Activity ---
    std::atomic<int64_t> _activeTime;
    void UpdateActiveTime();
    // now >= _activeTime + the networker's activity time-out (true once the
    // networker is gone).
    bool IsTimeout() const;

    int32_t PingInterval;
    // Last measured ping round trip in whole ms; 0 until the first pong.
    std::atomic<int32_t> RoundTripLatency{0};

    // The owning networker; none once it is gone.
    std::shared_ptr<NetWorker> GetNetworker() const { return Networker.lock(); }
    const std::weak_ptr<NetWorker> Networker;

    // Marks the peer not connected and clears its reliable-delivery state.
    void ProcessDisconnect();
    // --- Reliable UDP ---
    // Reassembly of the frames this peer sends.
    const std::unique_ptr<UDPPacketManager> _packetManager;
    // Hands a reliable frame to this peer's send thread, which starts with
    // the first one; dropped when the peer is not connected.
    void UdpQueueComposer(std::shared_ptr<UDPPacketComposer> composer);
    // Tells the send thread that every packet of the frame was confirmed.
    void RemoveComposerId(uint64_t uniqueId);
    // Drops the frames handed over and wakes the send thread (which ends
    // once the peer is not connected).
    void ClearComposers();
    std::atomic<bool> _isSendThreadStart{false};

    // --- Ordered delivery of reliable frames (touched by one read thread) ---
    uint64_t _currentSqnId = 0;
    std::map<uint64_t, FramePtr> _readPending;
    // 0, 1, 2 ... per peer.
    uint64_t GetNextSqnId() { return static_cast<uint64_t>(++_genSqnId); }
    uint64_t GetReadSqnId() const { return _currentSqnId; }
    // Delivers the frame through the networker's FireRead when its sequence
    // id is the next one (then any stored frames that follow), stores it when
    // it is ahead, and drops it as a duplicate when it is behind.
    void AddNetMsgSqn(const FramePtr& frame);
    void ClearReadPending();

private:
    // Sends and resends this peer's reliable packets within the send budget,
    // and pings an idle server (on a client).
    void RunSendThread();

    TeskVorn::Threading::AutoResetEvent _sendEvent;
    std::mutex _reliableComposersLock;
    std::vector<std::shared_ptr<UDPPacketComposer>> _reliableComposers;
    std::mutex _removeComposerIdsLock;
    std::vector<uint64_t> _removeComposerIds;

    std::atomic<int64_t> _genSqnId{-1};
    mutable std::mutex _tcpConLock;
    std::shared_ptr<TcpConnectData> _tcpCon;
};

}  // namespace TeskVorn::Networking
