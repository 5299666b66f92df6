#include "net/core/NetworkingPlayer.h"

#include "net/core/NetWorker.h"
#include "net/tcp/TcpConnectData.h"
#include "net/udp/UDPPacketComposer.h"
#include "net/udp/UDPPacketManager.h"

namespace TeskVorn::Networking {

NetworkingPlayer::NetworkingPlayer(uint64_t networkId, bool isHost, std::optional<IPEndPoint> endPoint,
                                   const std::shared_ptr<NetWorker>& networker)
    : _endPoint(std::move(endPoint)),
      _networkId(networkId),
      Addr(_endPoint ? _endPoint->ToString() : std::string()),
      IsHost(isHost),
      _activeTime(networker ? networker->Time.GetAppTimeMs() : 0),
      PingInterval(networker ? networker->GetSettings().pingIntervalMs : DEFAULT_PING_INTERVAL),
      Networker(networker),
      _packetManager(std::make_unique<UDPPacketManager>(
          networker ? networker->Time : TimeManager(),
          networker ? UdpReceiveLimits::ForSettings(networker->GetSettings()) : UdpReceiveLimits())) {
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

void NetworkingPlayer::DestroyTcpConnectData() {
    std::shared_ptr<TcpConnectData> tcpCon;
    {
        std::lock_guard lock(_tcpConLock);
        tcpCon.swap(_tcpCon);
    }
    if (tcpCon) tcpCon->Close();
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
    ClearComposers();
}

void NetworkingPlayer::AddNetMsgSqn(const FramePtr& frame) {
    auto networker = GetNetworker();
    if (frame->_sqnId < _currentSqnId) return;  // a duplicate of a delivered frame
    if (frame->_sqnId > _currentSqnId) {
        // Frames waiting for their turn count against what the peer may make
        // this side hold.
        FramePtr& slot = _readPending[frame->_sqnId];
        if (slot) _packetManager->ReleasePending(slot->_streamData.Size());
        slot = frame;
        _packetManager->HoldPending(frame->_streamData.Size());
        return;
    }
    PlayerPtr self = shared_from_this();
    if (networker) networker->FireRead(frame, self);
    ++_currentSqnId;
    for (auto next = _readPending.find(_currentSqnId); next != _readPending.end();
         next = _readPending.find(_currentSqnId)) {
        FramePtr pending = next->second;
        _readPending.erase(next);
        _packetManager->ReleasePending(pending->_streamData.Size());
        ++_currentSqnId;
        if (networker) networker->FireRead(pending, self);
    }
}

void NetworkingPlayer::ClearReadPending() {
    _readPending.clear();
    _packetManager->ReleaseAllPending();
}

}  // namespace TeskVorn::Networking
