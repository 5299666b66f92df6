/*
 * Runs game rooms behind a TCP server, with each room confined to its own strand so that HostRoom
 * needs no lock against its own work. Connections takes peer events, applies the flood,
 * malformed-message and join rules, and posts what remains to the room's strand through Rooms.
 * Rooms keeps the table of rooms, sends their output back through the TCP server and sets each
 * room's timer again after every piece of work. Start builds the executor, server, rooms and
 * connections in that order, and Stop winds them down while the executor still runs. The two table
 * locks guard only the maps, not the rooms.
 */
#include "server/host/net/HostServer.h"

#include <asio/steady_timer.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <stdexcept>
#include <vector>

#include "framework/log/TeskLog.h"
#include "net/server/HandlerExecutor.h"
#include "net/server/PeerStrands.h"
#include "net/tcp/TCPServer.h"
#include "server/host/protocol/HostReplies.h"
#include "server/host/protocol/HostRequest.h"

using namespace TeskVorn::Networking;

// Wall-clock milliseconds since the Unix epoch, shifted by a constant to the epoch the server
// counts from.
int64_t HostSystemClock::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           UNIX_EPOCH_SERVER_MS;
}

const HostSystemClock& HostSystemClock::Instance() {
    // Allocated and never deleted, so the reference stays valid even while other statics are being
    // destroyed at exit.
    static const HostSystemClock* clock = new HostSystemClock();
    return *clock;
}

namespace {

// Used for the flood window, because a change of the wall clock must not stretch or cut it.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Every room with its strand and timer, and the RoomOutput they send through.
class HostServer::Rooms : public RoomOutput, public std::enable_shared_from_this<Rooms> {
public:
    // A room with all it needs to run. Once the slot is in the table, the room and timer are to be
    // touched from the strand; the timer is built on it, so its handler runs there too.
    struct Slot {
        explicit Slot(HandlerExecutor::Strand s) : strand(s), timer(s) {}
        HandlerExecutor::Strand strand;
        asio::steady_timer timer;
        std::unique_ptr<HostRoom> room;
    };

    Rooms(HostServer& host) : _host(host) {}

    void Send(uint64_t connection, const ByteArray& message) override {
        // The peer may have left since the room queued its message; then there is nobody to send
        // to and the message is dropped.
        if (auto player = _host._tcp->GetPlayer(connection)) _host._tcp->SendByteData(player, message);
    }
    void Drop(uint64_t connection) override {
        // During a stop the whole TCP server is disconnected, so single connections need no
        // closing.
        if (_stopping) return;
        if (auto player = _host._tcp->GetPlayer(connection)) _host._tcp->Disconnect(player);
    }
    void RoomClosed(int64_t roomId) override {
        std::lock_guard lock(_lock);
        // Only the table's reference goes. Running work holds its own shared_ptr, so a room that
        // reports its closing from inside that work is not destroyed under itself.
        _slots.erase(roomId);
    }

    TeskSid Create(RoomSetup setup) {
        std::shared_ptr<Slot> slot;
        {
            // One lock covers the checks and the insertion, so two calls cannot exceed the
            // capacity or share an id. HostRoom is built under this non-recursive lock, so its
            // constructor must not call RoomClosed.
            std::lock_guard lock(_lock);
            if (_stopping) return TeskSid::Error;
            if (static_cast<int32_t>(_slots.size()) >= _host._config.roomCapacity) return TeskSid::RoomFull;
            if (_slots.count(setup.roomId)) return TeskSid::Error;
            slot = std::make_shared<Slot>(_host._executor->MakeStrand());
            slot->room = std::make_unique<HostRoom>(std::move(setup), _host._config.room, _host._clock, *this,
                                                    _host._reports);
            _slots[slot->room->RoomId()] = slot;
        }
        // Does nothing to the room, but Post arms the timer after it, and this gives a new room
        // its first wake-up.
        Post(slot, [](HostRoom&) {});
        return TeskSid::None;
    }

    std::shared_ptr<Slot> Find(int64_t roomId) const {
        std::lock_guard lock(_lock);
        auto it = _slots.find(roomId);
        return it == _slots.end() ? nullptr : it->second;
    }

    // Work on the room's strand, then its timer set to the next due time.
    void Post(const std::shared_ptr<Slot>& slot, std::function<void(HostRoom&)> work) {
        // Queued work does not keep Rooms alive, but it does keep its slot. Work for a room that
        // has closed in the meantime is dropped without notice to the poster.
        std::weak_ptr<Rooms> weak = weak_from_this();
        HandlerExecutor::Post(slot->strand, [weak, slot, work = std::move(work)] {
            auto self = weak.lock();
            if (!self || slot->room->IsClosed()) return;
            work(*slot->room);
            // The work may have moved the room's next due time, so the timer is set anew each
            // time.
            self->Arm(slot);
        });
    }

    // Must run on the slot's strand, since it touches the room and the timer.
    void Arm(const std::shared_ptr<Slot>& slot) {
        if (slot->room->IsClosed()) {
            slot->timer.cancel();
            return;
        }
        const int64_t next = slot->room->NextWakeMs();
        // INT64_MAX means that the room has nothing due; the next posted work arms it again.
        if (next == INT64_MAX) {
            slot->timer.cancel();
            return;
        }
        // An overdue time runs at once: next 5000 at now 5200 gives 0, while next 5200 at now 5000
        // gives 200 ms.
        const int64_t delay = std::max<int64_t>(0, next - _host._clock.NowMs());
        // Setting a new expiry cancels the pending wait, whose handler then gets an error and
        // returns.
        slot->timer.expires_after(std::chrono::milliseconds(delay));
        std::weak_ptr<Rooms> weak = weak_from_this();
        // Weak, because the slot owns the timer: a strong reference in the handler would let a
        // waiting timer keep its own slot alive.
        std::weak_ptr<Slot> weakSlot = slot;
        slot->timer.async_wait([weak, weakSlot](const asio::error_code& error) {
            if (error) return;
            auto self = weak.lock();
            auto slot = weakSlot.lock();
            if (!self || !slot || slot->room->IsClosed()) return;
            slot->room->RunDue();
            self->Arm(slot);
        });
    }

    // Returns a copy, so callers can post and wait without the lock that RoomClosed needs.
    std::vector<std::shared_ptr<Slot>> All() const {
        std::lock_guard lock(_lock);
        std::vector<std::shared_ptr<Slot>> all;
        for (const auto& [id, slot] : _slots) all.push_back(slot);
        return all;
    }

    size_t Count() const {
        std::lock_guard lock(_lock);
        return _slots.size();
    }

    // Taken under the same lock as Create's check: a room is either in the table before this or
    // refused after it, so Stop's later All misses none.
    void SetStopping() {
        std::lock_guard lock(_lock);
        _stopping = true;
    }

private:
    HostServer& _host;
    mutable std::mutex _lock;
    std::unordered_map<int64_t, std::shared_ptr<Slot>> _slots;
    // Atomic although written under the lock, because Drop reads it without one.
    std::atomic<bool> _stopping{false};
};

// Every connection: admission, the flood and malformed-message rules, and
// the hand-over of its messages to its room's strand.
class HostServer::Connections : public PeerHandler, public std::enable_shared_from_this<Connections> {
public:
    // What is known of one connection. admitted is atomic because the room's strand sets it while
    // OnPeerData and the join sweep read it. acceptedMs comes from the host's clock, windowStartMs
    // from SteadyMs, so the two must not be compared.
    struct State {
        int64_t acceptedMs = 0;
        std::shared_ptr<Rooms::Slot> room;
        std::atomic<bool> admitted{false};
        int32_t malformedRun = 0;
        int64_t windowStartMs = 0;
        int32_t windowCount = 0;
    };

    explicit Connections(HostServer& host) : _host(host) {}

    void OnPeerAccepted(const PlayerPtr& peer) override {
        auto state = std::make_shared<State>();
        state->acceptedMs = _host._clock.NowMs();
        std::lock_guard lock(_lock);
        _states[peer->_networkId] = state;
    }

    void OnPeerData(const PlayerPtr& peer, const FramePtr& frame) override {
        std::shared_ptr<State> state = Find(peer->_networkId);
        if (!state) return;
        const int64_t now = SteadyMs();
        if (now - state->windowStartMs >= 1000) {
            state->windowStartMs = now;
            state->windowCount = 0;
        }
        // Counted before parsing, so malformed and ignored messages use up the allowance too. With
        // a limit of 20, the 21st message in one window closes the connection.
        if (++state->windowCount > _host._config.messagesPerSecond) {
            TeskLog::Log(LogLevel::Warning,
                         "[HostServer]\tconnection " + std::to_string(peer->_networkId) + " flooded; closed");
            _host._tcp->Disconnect(peer);
            return;
        }
        HostRequest request;
        const HostReadResult result = ReadHostRequest(frame->_streamData.GetValidBytes(), request);
        if (result == HostReadResult::Malformed) {
            if (++state->malformedRun >= _host._config.malformedInARow) {
                TeskLog::Log(LogLevel::Warning, "[HostServer]\tconnection " +
                                                    std::to_string(peer->_networkId) +
                                                    " sent malformed messages; closed");
                _host._tcp->Disconnect(peer);
            }
            return;
        }
        // Any message that is not malformed ends the run, even an ignored one: bad, bad, good, bad
        // leaves the run at 1.
        state->malformedRun = 0;
        if (result == HostReadResult::Ignored) return;
        const uint64_t connection = peer->_networkId;
        if (request.id == TCHMsgId::CONNECT_ROOM) {
            // Once a room has accepted the connection, further join requests are ignored, so it
            // cannot move to another room.
            if (state->admitted) return;
            std::shared_ptr<Rooms::Slot> slot = _host._rooms->Find(request.roomId);
            if (!slot) {
                _host._tcp->SendByteData(
                    peer, HostReplies::ResultFail(TCHMsgId::CONNECT_ROOM, TeskSid::JoinRoomFail));
                return;
            }
            // An earlier attempt at another room was not accepted yet; that room is told that the
            // connection is gone before the new one is tried.
            if (state->room && state->room != slot) {
                auto old = state->room;
                _host._rooms->Post(old, [connection](HostRoom& room) { room.ConnectionLost(connection); });
            }
            // Set before the room has answered, so a message that follows the join at once goes to
            // the same strand and runs after Connect.
            state->room = slot;
            const uint32_t playerId = request.playerId;
            std::string token = std::move(request.text);
            _host._rooms->Post(slot, [state, connection, playerId, token](HostRoom& room) {
                // A refused Connect leaves admitted false, so the peer may try again, but its join
                // deadline keeps running.
                if (room.Connect(connection, playerId, token)) state->admitted = true;
            });
            return;
        }
        // Nothing has named a room yet, so there is no strand to hand the message to.
        if (!state->room) return;
        _host._rooms->Post(state->room, [connection, request = std::move(request)](HostRoom& room) {
            room.Receive(connection, request);
        });
    }

    void OnPeerLeft(const PlayerPtr& peer) override {
        // The entry is taken out under the lock and the room is told after it is released; the
        // local pointer keeps the state alive.
        std::shared_ptr<State> state;
        {
            std::lock_guard lock(_lock);
            auto it = _states.find(peer->_networkId);
            if (it == _states.end()) return;
            state = it->second;
            _states.erase(it);
        }
        if (state->room) {
            const uint64_t connection = peer->_networkId;
            _host._rooms->Post(state->room,
                               [connection](HostRoom& room) { room.ConnectionLost(connection); });
        }
    }

    // Connections that have not joined a room by the deadline.
    std::vector<uint64_t> Late(int64_t now) const {
        std::vector<uint64_t> late;
        std::lock_guard lock(_lock);
        for (const auto& [id, state] : _states) {
            // With a deadline of 10000 ms, a connection accepted at 1000 is late from 11000 on.
            if (!state->admitted && now - state->acceptedMs >= _host._config.joinDeadlineMs)
                late.push_back(id);
        }
        return late;
    }

private:
    std::shared_ptr<State> Find(uint64_t id) const {
        std::lock_guard lock(_lock);
        auto it = _states.find(id);
        return it == _states.end() ? nullptr : it->second;
    }

    HostServer& _host;
    mutable std::mutex _lock;
    std::unordered_map<uint64_t, std::shared_ptr<State>> _states;
};

HostServer::HostServer(HostServerConfig config, HostReportSink& reports)
    : _config(std::move(config)),
      _reports(reports),
      _clock(_config.clock ? *_config.clock : HostSystemClock::Instance()) {
    if (_config.room.defaultModels.is_null())
        _config.room.defaultModels = HostRoomSettings::BuiltInDefaultModels();
}

HostServer::~HostServer() {
    // Handlers, Rooms and Connections hold plain references to this object, so they must be
    // finished before it goes.
    Stop();
}

int HostServer::Start() {
    if (_started) return _port;
    // Set before anything is built, so that after a failed bind Stop still takes down what exists.
    _started = true;
    _executor = std::make_unique<HandlerExecutor>(_config.handlerThreads);
    TcpServerSettings limits;
    limits.maxConnections = _config.maxConnections;
    limits.idleTimeoutMs = _config.silenceMs;
    limits.threadCount = _config.networkThreads;
    NetWorkerSettings settings;
    settings.maxFrameSize = _config.maxFrameBytes;
    _tcp = std::make_shared<TCPServer>(limits, settings);
    _tcp->SetConnectStr(_config.connectStr);
    _rooms = std::make_shared<Rooms>(*this);
    _connections = std::make_shared<Connections>(*this);
    // Everything that handles peers is in place before Connect below, because messages can arrive
    // as soon as the port is open.
    _strands = PeerStrands::Attach(_tcp, *_executor, _connections);
    try {
        _tcp->Connect(_config.bind, _config.port);
    } catch (const std::exception& e) {
        throw std::runtime_error("host port " + std::to_string(_config.port) +
                                 " cannot be bound: " + e.what());
    }
    _port = _tcp->GetPort();
    ScheduleJoinSweep();
    return _port;
}

void HostServer::ScheduleJoinSweep() {
    // The timer has its own strand, so that Stop can cancel it there without racing its handler.
    _joinSweep = std::make_unique<asio::steady_timer>(_executor->MakeStrand());
    ArmJoinSweep();
}

void HostServer::ArmJoinSweep() {
    // A late connection is therefore closed up to about half a second after its deadline.
    _joinSweep->expires_after(std::chrono::milliseconds(500));
    _joinSweep->async_wait([this](const asio::error_code& error) {
        if (error || _stopping) return;
        SweepLateJoins();
        ArmJoinSweep();
    });
}

void HostServer::SweepLateJoins() {
    // Late returns ids and has released its lock by now, so a disconnect that leads to OnPeerLeft
    // can take it.
    for (uint64_t id : _connections->Late(_clock.NowMs())) {
        if (auto player = _tcp->GetPlayer(id)) _tcp->Disconnect(player);
    }
}

TeskSid HostServer::CreateRoom(RoomSetup setup) {
    if (!_rooms) return TeskSid::Error;
    return _rooms->Create(std::move(setup));
}

// True means that the work was queued, not that it ran: the room may close first, and Post then
// skips it.
bool HostServer::PostToRoom(int64_t roomId, std::function<void(HostRoom&)> work) {
    if (!_rooms) return false;
    auto slot = _rooms->Find(roomId);
    if (!slot) return false;
    _rooms->Post(slot, std::move(work));
    return true;
}

size_t HostServer::RoomCount() const {
    return _rooms ? _rooms->Count() : 0;
}

// Runs what is due by _clock right now and waits for it. This matters when a configured clock does
// not move with real time, since the asio timers do. Must not be called from a room's strand,
// which would wait for itself.
void HostServer::RunDueTimers() {
    if (!_rooms) return;
    SweepLateJoins();
    std::vector<std::shared_ptr<Rooms::Slot>> slots = _rooms->All();
    std::vector<std::future<void>> done;
    for (const auto& slot : slots) {
        auto finished = std::make_shared<std::promise<void>>();
        done.push_back(finished->get_future());
        std::weak_ptr<Rooms> weak = _rooms;
        HandlerExecutor::Post(slot->strand, [weak, slot, finished] {
            if (auto self = weak.lock(); self && !slot->room->IsClosed()) {
                slot->room->RunDue();
                self->Arm(slot);
            }
            // Set for closed rooms too; otherwise the wait below would never end.
            finished->set_value();
        });
    }
    for (auto& future : done) future.wait();
}

// Works only once, and only after Start. It blocks on work in the strands, so it must not be
// called from one of the handler threads.
void HostServer::Stop() {
    if (!_started || _stopped) return;
    _stopped = true;
    _stopping = true;
    if (_joinSweep) {
        auto sweep = _joinSweep.get();
        std::promise<void> cancelled;
        // Cancelled on the timer's own strand: a sweep already running finishes first, and one
        // that runs later sees _stopping. Waiting here makes the reference to the local promise
        // valid.
        asio::post(_joinSweep->get_executor(), [sweep, &cancelled] {
            sweep->cancel();
            cancelled.set_value();
        });
        cancelled.get_future().wait();
    }
    _rooms->SetStopping();
    _tcp->Disconnect();
    std::vector<std::future<void>> done;
    for (const auto& slot : _rooms->All()) {
        auto finished = std::make_shared<std::promise<void>>();
        done.push_back(finished->get_future());
        // Queued behind work already posted to the room, so that work ends before the room shuts
        // down.
        HandlerExecutor::Post(slot->strand, [slot, finished] {
            slot->timer.cancel();
            if (!slot->room->IsClosed()) slot->room->Shutdown();
            finished->set_value();
        });
    }
    for (auto& future : done) future.wait();
    _strands->Detach();
    // Comes last, because the shutdown work above needs the executor's threads to run.
    _executor->Join();
}
