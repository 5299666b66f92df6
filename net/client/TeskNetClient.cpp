/*
 * Runs a client connection over UDP or TCP, with one try over the other address family if the
 * first fails before acceptance. Transport handlers only queue packets and actions and wake the
 * run thread, whose RunLoop raises the client's events. DestroyAttempt ends a failed first
 * attempt, and its run thread then starts the second in RetryOtherFamily. _attemptLock guards the
 * networker and the start of attempts, _deliverLock the delivery of events; where both are held,
 * _deliverLock comes first. Run threads share ownership of the client, so the owner has to end it
 * with Destroy.
 */
#include "net/client/TeskNetClient.h"

#include <exception>
#include <stdexcept>

#include "framework/log/TeskLog.h"
#include "net/client/ByteDataSender.h"
#include "net/tcp/TCPClient.h"
#include "net/udp/UDPClient.h"

using namespace TeskVorn::Networking;

TeskNetClient::TeskNetClient() = default;

TeskNetClient::~TeskNetClient() {
    // Run threads hold the client, so they have all left their loops by now.
    for (std::thread& thread : _runThreads) {
        if (!thread.joinable()) continue;
        // The last reference can be the one a run thread itself drops, and then this destructor
        // runs on that thread. A thread cannot join itself, and destroying a joinable std::thread
        // would terminate the program.
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

void TeskNetClient::SetConnectInfoNode(std::optional<JsonNode> connectInfoNode) {
    _connectInfoNode = std::move(connectInfoNode);
}

// Read without a lock whenever a transport is created, on the run thread too for a second attempt,
// so set it before Connect.
void TeskNetClient::SetTransportSettings(NetWorkerSettings settings) {
    _transportSettings = std::move(settings);
}

std::optional<JsonNode> TeskNetClient::GetIpv4ConnectInfoNode() const {
    std::lock_guard lock(_diagnosticsLock);
    return _ipv4ConnectInfoNode;
}

std::optional<JsonNode> TeskNetClient::GetIpv6ConnectInfoNode() const {
    std::lock_guard lock(_diagnosticsLock);
    return _ipv6ConnectInfoNode;
}

// The returned pointer keeps the networker alive even if DestroyAttempt takes it out of the client
// meanwhile.
TeskNetClient::NetWorkerPtr TeskNetClient::GetNetworker() const {
    std::lock_guard lock(_attemptLock);
    return _networker;
}

// --- Connecting --------------------------------------------------------------

void TeskNetClient::Connect(bool isUdp, const std::string& ipv4, const std::string& ipv6, int port,
                            const std::string& connectStr, bool isIpv6First, int clientPort) {
    // StartRunThread needs shared_from_this and the transport handlers lock a weak pointer, so
    // neither works for a client without a shared_ptr.
    if (weak_from_this().expired())
        throw std::logic_error("TeskNetClient must be owned by a std::shared_ptr");
    _isUdp = isUdp;
    _ipv4 = ipv4;
    _ipv6 = ipv6;
    _port = port;
    _connectStr = connectStr;
    _isIpv6First = isIpv6First;
    _clientPort = clientPort;

    std::string ip = isIpv6First ? ipv6 : ipv4;
    if (ip.empty()) {
        ip = isIpv6First ? ipv4 : ipv6;
        // With only the second family's address given, this attempt already is the fallback. If
        // isIpv6First is set and ipv6 is empty, ipv4 is tried and its failure is final.
        _isRetried = true;
    }
    if (ip.empty()) {
        // Raised before _attemptLock is taken: delivery holds _deliverLock and takes _attemptLock
        // inside it, so the opposite order could deadlock.
        FailForGood(nullptr);
        return;
    }
    std::lock_guard lock(_attemptLock);
    if (_isOwnerDestroyed) return;
    ConnectInternal(ip, port, connectStr, clientPort);
}

// Called with _attemptLock held.
void TeskNetClient::ConnectInternal(const std::string& ip, int port, const std::string& connectStr,
                                    int clientPort) {
    NetWorkerPtr networker = CreateTransport();
    if (_connectInfoNode)
        networker->_isBlockPing = TeskJson::GetInt(*_connectInfoNode, "isBlockPing", 0) != 0;
    networker->SetConnectStr(connectStr);
    // Handlers and _networker are in place before Connect, so that an error raised at once is
    // queued and OnConnectError finds its networker.
    Subscribe(networker);
    _networker = networker;
    StartRunThread();
    networker->Connect(ip, port, clientPort);
}

TeskNetClient::NetWorkerPtr TeskNetClient::CreateTransport() {
    if (_isUdp) return std::make_shared<UDPClient>(_transportSettings);
    return std::make_shared<TCPClient>(_transportSettings);
}

// Called with _attemptLock held.
void TeskNetClient::Subscribe(const NetWorkerPtr& networker) {
    // The client owns the networker, whose handlers would keep the client alive in a cycle if they
    // held it strongly.
    std::weak_ptr<TeskNetClient> weak = weak_from_this();
    _subscriptions.connectError = networker->_onConnectError.Add([weak](const NetWorkerPtr&) {
        if (auto self = weak.lock())
            self->AddPendingAction([weak] { RunStep(weak, &TeskNetClient::OnConnectError); });
    });
    _subscriptions.accepted = networker->serverAccepted.Add([weak](const NetWorkerPtr&) {
        if (auto self = weak.lock())
            self->AddPendingAction([weak] { RunStep(weak, &TeskNetClient::OnAccepted); });
    });
    _subscriptions.disconnected = networker->disconnected.Add([weak](const NetWorkerPtr& sender) {
        if (auto self = weak.lock()) {
            self->AddPendingAction([weak, sender] {
                auto client = weak.lock();
                if (!client) return;
                // Data read before the loss may have come after this pass took
                // its packets; it still goes first.
                client->DeliverPackets();
                client->onDisconnected.Raise(sender);
            });
        }
    });
    _subscriptions.data =
        networker->_byteDataReceived.Add([weak](const PlayerPtr& peer, const FramePtr& frame) {
            auto self = weak.lock();
            if (!self) return;
            {
                std::lock_guard lock(self->_packetLock);
                self->_pendingPacketQueue.push_back(TeskNetPacket{peer, frame});
            }
            // Set after the push, so the woken loop finds the packet.
            self->_runWaitEvent.Set();
        });
}

void TeskNetClient::Unsubscribe(const NetWorkerPtr& networker, const Subscriptions& subscriptions) {
    networker->_onConnectError.Remove(subscriptions.connectError);
    networker->serverAccepted.Remove(subscriptions.accepted);
    networker->disconnected.Remove(subscriptions.disconnected);
    networker->_byteDataReceived.Remove(subscriptions.data);
}

// Actions hold the client weakly, so that a queue that is never delivered
// again does not keep it alive.
void TeskNetClient::RunStep(const std::weak_ptr<TeskNetClient>& weak, void (TeskNetClient::*step)()) {
    if (auto self = weak.lock()) (self.get()->*step)();
}

// Action E, on the run thread.
void TeskNetClient::OnConnectError() {
    NetWorkerPtr networker = GetNetworker();
    if (networker) {
        // Stored by family, so the record of a failed first attempt survives the second.
        std::lock_guard lock(_diagnosticsLock);
        (networker->IsIpv6() ? _ipv6ConnectInfoNode : _ipv4ConnectInfoNode) = networker->GetConnectInfoNode();
    }
    if (!_isRetried) {
        DestroyAttempt();  // the ending run thread tries the other family
    } else {
        FailForGood(networker);
    }
}

// Action A, on the run thread.
void TeskNetClient::OnAccepted() {
    NetWorkerPtr networker = GetNetworker();
    // From here on RunLoop no longer tries the other family when it ends.
    _isConnected = true;
    _isUseIpv6 = networker && networker->IsIpv6();
    TeskLog::Log(LogLevel::Test, std::string("Is Ipv6 connection: ") + (_isUseIpv6 ? "True" : "False"));
    onConnected.Raise(networker);
}

void TeskNetClient::FailForGood(const NetWorkerPtr& networker) {
    // Set before the event, so a handler already sees it. The networker is null when there was no
    // address to try.
    _isConnectError = true;
    RaiseGuarded([this, networker] { onDisconnected.Raise(networker); });
}

// --- Sending ---------------------------------------------------------------

void TeskNetClient::SendData(std::span<const uint8_t> data, const PlayerPtr& netPlayer) {
    SendByteData(data, netPlayer, true);
}

void TeskNetClient::SendByteData(std::span<const uint8_t> data, const PlayerPtr& /*target*/, bool reliable) {
    SendByteDataFrame(GetNetworker(), data, reliable);
}

// --- The run thread ----------------------------------------------------------

void TeskNetClient::AddPendingAction(Action action) {
    {
        std::lock_guard lock(_actionLock);
        _pendingActionQueue.push_back(std::move(action));
    }
    _runWaitEvent.Set();
}

std::vector<TeskNetPacket> TeskNetClient::DequeuePackets() {
    std::deque<TeskNetPacket> taken;
    {
        std::lock_guard lock(_packetLock);
        // Swapping keeps the lock short, and packets can still be queued while handlers work on
        // this batch.
        taken.swap(_pendingPacketQueue);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

void TeskNetClient::Run() {
    std::lock_guard lock(_attemptLock);
    StartRunThread();
}

// Called with _attemptLock held.
void TeskNetClient::StartRunThread() {
    auto self = shared_from_this();
    _runThreads.emplace_back([self] { self->RunLoop(); });
}

void TeskNetClient::RunLoop() {
    // Delivery comes before the wait, so items queued before this thread started are not left
    // lying. The event has to remember a Set made between delivery and WaitOne.
    while (!_isDestroy) {
        DeliverPackets();
        DeliverActions();
        _runWaitEvent.WaitOne();
    }
    TeskLog::Log(LogLevel::Test, "Net Client Thread End");
    if (_isConnected || _isRetried) return;
    RetryOtherFamily();
}

// The first attempt failed before acceptance: one attempt over the other
// family, unless the owner has destroyed the client meanwhile.
void TeskNetClient::RetryOtherFamily() {
    std::string ip;
    {
        std::lock_guard lock(_attemptLock);
        if (_isOwnerDestroyed) return;
        // DestroyAttempt left this true, which would end the new run thread at once. Destroy sets
        // _isOwnerDestroyed under the same lock, so it either stops the retry above or finds the
        // new networker afterwards.
        _isDestroy = false;
        _isRetried = true;
        ip = _isIpv6First ? _ipv4 : _ipv6;
        if (!ip.empty()) {
            ConnectInternal(ip, _port, _connectStr, _clientPort);
            return;
        }
    }
    FailForGood(nullptr);
}

void TeskNetClient::DeliverPackets() {
    std::lock_guard lock(_deliverLock);
    for (const TeskNetPacket& packet : DequeuePackets()) {
        // Checked for each packet, because a handler may call Destroy; the rest of the batch is
        // then dropped.
        if (_isDeliveryClosed) return;
        onMsgReceived.Raise(packet);
    }
}

void TeskNetClient::DeliverActions() {
    // Actions can call DeliverPackets, DestroyAttempt or RaiseGuarded, which take this lock again
    // on the same thread, so it has to be re-entrant.
    std::lock_guard lock(_deliverLock);
    std::deque<Action> taken;
    {
        std::lock_guard queueLock(_actionLock);
        taken.swap(_pendingActionQueue);
    }
    for (const Action& action : taken) {
        if (_isDeliveryClosed) return;
        // One failing action is logged and the ones after it still run.
        try {
            action();
        } catch (const std::exception& e) {
            TeskLog::LogFormat(LogLevel::Error, "[ExecuteActions]\tException:{0}", e.what());
        } catch (...) {
            TeskLog::LogFormat(LogLevel::Error, "[ExecuteActions]\tException:{0}", "unknown");
        }
    }
}

void TeskNetClient::RaiseGuarded(const Action& raise) {
    std::lock_guard lock(_deliverLock);
    if (!_isDeliveryClosed) raise();
}

// --- Ending ------------------------------------------------------------------

void TeskNetClient::Destroy() {
    {
        std::lock_guard lock(_attemptLock);
        _isOwnerDestroyed = true;
    }
    DestroyAttempt();
    {
        // Waits for a delivery running on another thread, so no event is raised through this
        // client once Destroy has returned there.
        std::lock_guard lock(_deliverLock);
        _isDeliveryClosed = true;
    }
    // What came in meanwhile is never delivered now.
    DequeuePackets();
    // Declared before the guard and so destroyed after it: the dropped actions, which may hold the
    // last reference to a networker, are released with _actionLock free.
    std::deque<Action> dropped;
    std::lock_guard lock(_actionLock);
    dropped.swap(_pendingActionQueue);
}

void TeskNetClient::DestroyAttempt() {
    _isDestroy = true;
    // Called from an action, this keeps RunLoop from sleeping in its next WaitOne, so that it sees
    // _isDestroy.
    _runWaitEvent.Set();
    DeliverPackets();
    DeliverActions();
    NetWorkerPtr networker;
    Subscriptions subscriptions;
    {
        std::lock_guard lock(_attemptLock);
        // Swapping leaves null behind, so a second call does not disconnect again. The
        // subscriptions are copied under the same lock because a new attempt overwrites them.
        networker.swap(_networker);
        subscriptions = _subscriptions;
    }
    if (networker) {
        // Unsubscribing first keeps this deliberate disconnect from being queued as a lost
        // connection.
        Unsubscribe(networker, subscriptions);
        networker->SendDisconnect(nullptr);
        networker->Disconnect();
    }
    _runWaitEvent.Set();
}
