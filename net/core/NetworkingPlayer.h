#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "net/base/IPEndPoint.h"
#include "net/core/PeerTransportState.h"
#include "net/frame/FrameStream.h"

namespace TeskVorn::Networking {

class NetWorker;
class TcpConnectData;
class NetworkingPlayer;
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
    // Detaches the TCP data and returns it (the TCP layer closes it).
    std::shared_ptr<TcpConnectData> ReleaseTcpCon();
    // Wakes the waiters on _sendStateChanged.
    void NotifySendStateChanged();

    // A TCP send to this peer is in flight; guarded with the queue by
    // _pendingSendLock. _sendStateChanged is notified when a send ends and
    // when the TCP data is detached.
    bool _isSending = false;
    std::deque<FramePtr> _pendingSend;
    // Bytes of the frames in _pendingSend.
    size_t _pendingSendBytes = 0;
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

    // Marks the peer not connected and tells its transport state.
    void ProcessDisconnect();

    // --- Transport state ---
    // The state that the transport serving this peer keeps for it, made
    // from the peer on first use. A peer is served by one transport; asking
    // for another transport's state throws std::logic_error.
    template <class State>
    State& GetTransportState() {
        std::lock_guard lock(_transportStateLock);
        if (!_transportState) _transportState = std::make_unique<State>(*this);
        auto* state = dynamic_cast<State*>(_transportState.get());
        if (!state) throw std::logic_error("the peer is served by another transport");
        return *state;
    }

private:
    std::mutex _transportStateLock;
    std::unique_ptr<PeerTransportState> _transportState;
    mutable std::mutex _tcpConLock;
    std::shared_ptr<TcpConnectData> _tcpCon;
};

}  // namespace TeskVorn::Networking
