/*
 * Keeps one connection to the master going from a background thread and turns what arrives on it
 * into handler calls and answers. Run builds a new client for each attempt, then sleeps on
 * `_changed` until a callback or Stop sets a flag. Incoming bytes go to OnMessage, which serves
 * requests once the key has been accepted. Reports enter through the HostReportSink methods and
 * are sent or parked in a queue, which the accepting answer flushes. `_lock` guards the flags, the
 * queues and the client pointer that these threads share.
 */
#include "server/host/net/MasterUplink.h"

#include <chrono>

#include "data/common/TCMMsgId.h"
#include "framework/lang/TeskSid.h"
#include "net/client/TeskNetClient.h"

MasterUplink::MasterUplink(MasterUplinkConfig config, Handlers handlers)
    : _config(std::move(config)), _handlers(std::move(handlers)) {}

MasterUplink::~MasterUplink() {
    Stop();
}

// Does nothing while a thread is still joinable, which includes one whose Run has already
// returned; Stop has to join it first. A refused key is not cleared here, so a later Run would
// leave its loop at once.
void MasterUplink::Start() {
    std::lock_guard lock(_lock);
    if (_thread.joinable()) return;
    _isStopping = false;
    _thread = std::thread([this] { Run(); });
}

void MasterUplink::Stop() {
    {
        std::lock_guard lock(_lock);
        _isStopping = true;
    }
    // The flag is set under the lock so that Run cannot miss it between testing its condition and
    // going to sleep. The join happens outside the lock because Run must take it again to finish.
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
}

bool MasterUplink::IsLinked() const {
    std::lock_guard lock(_lock);
    return _isLinked;
}

bool MasterUplink::IsRefused() const {
    std::lock_guard lock(_lock);
    return _isRefused;
}

// Also counts results the master answered with a nonzero sid, since those stay queued for the next
// link.
size_t MasterUplink::UnansweredResults() const {
    std::lock_guard lock(_lock);
    return _unanswered.size();
}

// Several callers hold `_lock` here, and the mutex is not recursive, so the log handler must not
// call back into methods that take it.
void MasterUplink::Log(const std::string& text) const {
    if (_handlers.log) _handlers.log(text);
}

// One connection at a time: connect, wait until it drops (or the key is
// refused, or Stop), pause, connect again.
void MasterUplink::Run() {
    std::unique_lock lock(_lock);
    while (!_isStopping && !_isRefused) {
        auto client = std::make_shared<TeskNetClient>();
        // The number moves on at the start of an attempt and again at its teardown: the first
        // client gets 1, teardown makes it 2, the second client gets 3. A late callback that
        // captured 1 then matches nothing and returns.
        const uint64_t generation = ++_generation;
        _client = client;
        _isConnected = _isDropped = _isLinked = false;
        client->onConnected.Add([this, generation](const TeskNetClient::NetWorkerPtr&) {
            std::lock_guard guard(_lock);
            if (generation != _generation) return;
            _isConnected = true;
            HostLinkMessages::Hello hello{_config.hostKey, _config.publicIpv4, _config.publicIpv6,
                                          _config.port, _config.capacity};
            _client->SendData(HostLinkMessages::WriteHello(hello));
        });
        client->onDisconnected.Add([this, generation](const TeskNetClient::NetWorkerPtr&) {
            std::lock_guard guard(_lock);
            if (generation != _generation) return;
            _isDropped = true;
            _isLinked = false;
            _changed.notify_all();
        });
        // The lock is released before OnMessage runs, because OnMessage takes it again itself.
        client->onMsgReceived.Add([this, generation](const TeskNetPacket& packet) {
            {
                std::lock_guard guard(_lock);
                if (generation != _generation) return;
            }
            packet._frame->_streamData.ResetPointer();
            OnMessage(packet._frame->_streamData.GetValidBytes());
        });
        // Connect and, further down, Destroy run unlocked because the client's callbacks need the
        // same lock.
        lock.unlock();
        client->Connect(false, _config.masterAddress, "", _config.masterPort, _config.connectStr, false, 0);
        lock.lock();
        // The condition is tested before sleeping, so a drop or refusal that came in while the
        // lock was free during Connect is still seen.
        _changed.wait(lock, [&] { return _isStopping || _isDropped || _isRefused; });
        if (_isConnected && !_isStopping && !_isRefused) Log("host: the link to the master dropped");
        _client.reset();
        _isLinked = false;
        ++_generation;
        lock.unlock();
        client->Destroy();
        lock.lock();
        if (_isStopping || _isRefused) break;
        // Only Stop cuts this pause short; with the default retryMs the next attempt starts after
        // one second.
        _changed.wait_for(lock, std::chrono::milliseconds(_config.retryMs), [&] { return _isStopping; });
    }
}

void MasterUplink::OnMessage(std::span<const uint8_t> payload) {
    if (payload.empty()) return;
    const auto id = static_cast<TCMMsgId>(payload[0]);
    const auto fields = payload.subspan(1);
    uint64_t generation = 0;
    {
        std::lock_guard guard(_lock);
        generation = _generation;
        // Before the master has taken the key only its answer counts.
        if (!_isLinked && id != TCMMsgId::MSG_RES) return;
    }
    // The answer goes back on the link the request came on, never on a
    // later one (the master has failed that request meanwhile).
    auto answerFor = [this, generation](TCMMsgId request) {
        return [this, generation, request](int32_t sid) {
            std::lock_guard guard(_lock);
            if (generation == _generation && _isLinked)
                SendLocked(HostLinkMessages::WriteReply({request, sid}));
        };
    };
    switch (id) {
        case TCMMsgId::MSG_RES: {
            auto reply = HostLinkMessages::ReadReply(fields);
            if (!reply) return Log("host: a malformed answer from the master");
            std::lock_guard guard(_lock);
            if (reply->request == TCMMsgId::HOST_HS_CONNECT) {
                if (reply->sid != 0) {
                    _isRefused = true;
                    _changed.notify_all();
                    Log("host: the master refused the host key");
                    return;
                }
                _isLinked = true;
                _answerCursor = 0;
                Log("host: linked to the master");
                // Results go out before the other held reports and stay queued until answered.
                // Held reports expect no answer, so they are cleared as soon as they are sent.
                for (const ByteArray& result : _unanswered) SendLocked(result);
                for (const ByteArray& held : _heldReports) SendLocked(held);
                _heldReports.clear();
            } else if (reply->request == TCMMsgId::HOST_HS_ROOM_END && _answerCursor < _unanswered.size()) {
                // Answers come in the order the results went out; a refused
                // one stays for the next link.
                if (reply->sid == 0) {
                    // With A, B, C sent and answers 0, 5, 0: A is erased and the cursor stays at
                    // 0, B is refused and moves it to 1, then C is erased at index 1. B alone
                    // remains and is sent again on the next link, where the cursor restarts at 0.
                    _unanswered.erase(_unanswered.begin() + static_cast<std::ptrdiff_t>(_answerCursor));
                } else {
                    ++_answerCursor;
                }
            }
            return;
        }
        case TCMMsgId::HOST_MS_ROOM_CREATE: {
            auto room = HostLinkMessages::ReadRoomCreate(fields);
            if (!room) {
                Log("host: a malformed room from the master");
                return answerFor(id)(static_cast<int32_t>(TeskSid::Error));
            }
            if (_handlers.createRoom) _handlers.createRoom(*room, answerFor(id));
            return;
        }
        case TCMMsgId::HOST_MS_CHA_JOIN: {
            auto join = HostLinkMessages::ReadChaJoin(fields);
            if (!join) {
                Log("host: a malformed member from the master");
                return answerFor(id)(static_cast<int32_t>(TeskSid::Error));
            }
            if (_handlers.joinMember) _handlers.joinMember(*join, answerFor(id));
            return;
        }
        case TCMMsgId::HOST_MS_CHA_LEAVE: {
            auto leave = HostLinkMessages::ReadChaLeave(fields);
            if (!leave) return Log("host: a malformed leave from the master");
            if (_handlers.leaveMember) _handlers.leaveMember(*leave);
            return;
        }
        default:
            return;
    }
}

// The caller must hold `_lock`. Between connections `_client` is null and the payload is dropped,
// so callers check `_isLinked` first.
void MasterUplink::SendLocked(const ByteArray& payload) {
    if (_client) _client->SendData(payload);
}

void MasterUplink::Queue(ByteArray payload) {
    std::lock_guard guard(_lock);
    if (_isLinked) {
        SendLocked(payload);
    } else {
        _heldReports.push_back(std::move(payload));
    }
}

void MasterUplink::RoomEnd(const RoomEndReport& report) {
    ByteArray payload = HostLinkMessages::WriteRoomEnd(report);
    std::lock_guard guard(_lock);
    if (_isLinked) SendLocked(payload);
    // Queued under the same lock as the send, so the order in the queue is the order on the wire;
    // matching answers by `_answerCursor` depends on that.
    _unanswered.push_back(std::move(payload));
}

void MasterUplink::RoomDestroy(int64_t roomId, RoomDestroyReason reason) {
    Queue(HostLinkMessages::WriteRoomDestroy({roomId, reason}));
}

void MasterUplink::ChaExit(int64_t roomId, uint32_t id, RoomChaType type) {
    Queue(HostLinkMessages::WriteChaExit({roomId, id, type}));
}

void MasterUplink::ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId) {
    Queue(HostLinkMessages::WriteChaKick({roomId, viewerId, kickerId}));
}

// Goes straight to the handler on the caller's thread, whatever the state of the link.
void MasterUplink::Store(const StoredReport& report) {
    if (_handlers.store) _handlers.store(report);
}
