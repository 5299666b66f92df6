#include "net/core/NetworkingPlayer.h"

#include "net/core/NetWorker.h"

namespace TeskVorn::Networking {

NetworkingPlayer::NetworkingPlayer(uint64_t networkId, bool isHost, std::optional<IPEndPoint> endPoint,
                                   const std::shared_ptr<NetWorker>& networker)
    : _endPoint(std::move(endPoint)),
      _networkId(networkId),
      Addr(_endPoint ? _endPoint->ToString() : std::string()),
      IsHost(isHost),
      _activeTime(networker ? networker->Time.GetAppTimeMs() : 0),
      PingInterval(networker ? networker->GetSettings().pingIntervalMs : DEFAULT_PING_INTERVAL),
      Networker(networker) {
    if (_endPoint) Port = _endPoint->Port;
}

NetworkingPlayer::~NetworkingPlayer() = default;

std::shared_ptr<TcpConnectData> NetworkingPlayer::GetTcpCon() const {
    std::lock_guard lock(_tcpConLock);
    return _tcpCon;
}

void NetworkingPlayer::SetTcpCon(std::shared_ptr<TcpConnectData> tcpCon) {
    std::lock_guard lock(_tcpConLock);
    _tcpCon = std::move(tcpCon);
}

std::shared_ptr<TcpConnectData> NetworkingPlayer::ReleaseTcpCon() {
    std::lock_guard lock(_tcpConLock);
    return std::move(_tcpCon);
}

void NetworkingPlayer::NotifySendStateChanged() {
    {
        std::lock_guard lock(_pendingSendLock);  // so that a waiter cannot miss the change
    }
    _sendStateChanged.notify_all();
}

void NetworkingPlayer::AssignPort(uint16_t port) {
    uint16_t expected = 0;
    Port.compare_exchange_strong(expected, port);
}

void NetworkingPlayer::UpdateActiveTime() {
    if (auto networker = GetNetworker()) _activeTime = networker->Time.GetAppTimeMs();
}

bool NetworkingPlayer::IsTimeout() const {
    auto networker = GetNetworker();
    if (!networker) return true;
    return networker->Time.GetAppTimeMs() >= _activeTime.load() + networker->_activeTimeout.load();
}

void NetworkingPlayer::ProcessDisconnect() {
    _isConnected = false;
    PeerTransportState* state = nullptr;
    {
        std::lock_guard lock(_transportStateLock);
        state = _transportState.get();
    }
    if (state) state->OnDisconnect();
}

}  // namespace TeskVorn::Networking
