/*
 * Runs a real HostServer on loopback and lets tests talk to it through the real transport, while
 * the host's time moves only when they move it. Transport callbacks decode incoming messages and
 * append them to the client's list under a mutex; the test thread waits on a condition variable
 * and moves a cursor through that list. The host must be started before a client is made, since
 * the port comes from it. Waits in Client use real time and not the manual clock. MoveFrom replays
 * a position locally to turn square names into a move message.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/client/TeskNetClient.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "server/host/net/HostServer.h"
#include "server/host/protocol/ClientMessages.h"
#include "server/host/protocol/HostReply.h"

namespace HostTest {

// A fixed start lets tests compare times from the host exactly.
constexpr int64_t kStartMs = 63900000000000;

// A real client over the transport that records what the host sends.
class Client {
public:
    explicit Client(int port) : _client(std::make_shared<TeskNetClient>()) {
        // The handlers go in before Connect, so no event can be missed. They hold a raw pointer to
        // this object; the mutex member rules out copies and moves that would leave it dangling.
        _client->onConnected.Add(
            [this](const TeskVorn::Networking::NetWorkerPtr&) { Push(std::nullopt, true); });
        _client->onMsgReceived.Add([this](const TeskNetPacket& packet) {
            Push(ReadHostReply(packet._frame->_streamData.GetValidBytes()), false);
        });
        _client->onDisconnected.Add([this](const TeskVorn::Networking::NetWorkerPtr&) {
            std::lock_guard lock(_lock);
            _disconnected = true;
            _changed.notify_all();
        });
        _client->Connect(false, "127.0.0.1", "", port, "thaichess-1", false, 0);
        std::unique_lock lock(_lock);
        // Gives up after 10 s without throwing, so callers that care ask IsConnected.
        _changed.wait_for(lock, std::chrono::seconds(10), [this] { return _connected || _disconnected; });
    }
    ~Client() { _client->Destroy(); }

    bool IsConnected() const {
        std::lock_guard lock(_lock);
        return _connected && !_disconnected;
    }
    bool WaitDisconnected(int ms = 5000) {
        std::unique_lock lock(_lock);
        return _changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _disconnected; });
    }
    void Send(const ByteArray& bytes) {
        if (bytes.size() == 1 && bytes[0] == static_cast<uint8_t>(TCHMsgId::SYNC_TIME)) {
            // Counted before the send, so the answer cannot arrive ahead of its count. Counting
            // here also covers the SYNC_TIMEs that tests send themselves, which Barrier has to
            // allow for.
            std::lock_guard lock(_lock);
            ++_syncsSent;
        }
        _client->SendData(bytes);
    }

    // The next message of that id; messages before it stay readable in Seen().
    std::optional<HostReply> WaitFor(TCHMsgId id, int ms = 5000) {
        std::unique_lock lock(_lock);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            // The cursor only moves forward: after replies A, B, C, waiting for B sets _read to 2,
            // and a later wait for A needs a new A. A timeout leaves the cursor alone. The scan
            // runs before any wait, so ms = 0 just looks at what is already here.
            for (size_t i = _read; i < _replies.size(); ++i) {
                if (_replies[i].id == id) {
                    _read = i + 1;
                    return _replies[i];
                }
            }
            if (_changed.wait_until(lock, deadline) == std::cv_status::timeout) return std::nullopt;
        }
    }
    // Sends SYNC_TIME and waits for its answer: everything the host sent
    // before it is then here. Returns the ids received since the last call.
    std::vector<TCHMsgId> Barrier(int ms = 5000) {
        Send(ClientMessages::Bare(TCHMsgId::SYNC_TIME));
        std::unique_lock lock(_lock);
        // Messages that WaitFor has taken or passed are left out of the result.
        const size_t from = std::max(_barrier, _read);
        _changed.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return SyncsReceived() >= _syncsSent; });
        std::vector<TCHMsgId> ids;
        size_t syncs = 0;
        for (size_t i = 0; i < _replies.size(); ++i) {
            // Counts answers from the start of the list up to the newest one asked for. With two
            // SYNC_TIMEs sent and replies SYNC, CHAT, SYNC, MOVE, the first Barrier left _barrier
            // at 1; this one stops at index 2, returns CHAT and leaves MOVE for the next call.
            if (IsAnswer(i) && ++syncs == _syncsSent) {
                _barrier = i + 1;
                break;
            }
            if (i >= from && _replies[i].id != TCHMsgId::SYNC_TIME) ids.push_back(_replies[i].id);
        }
        _read = std::max(_read, _barrier);
        return ids;
    }
    // Every message id received so far.
    std::vector<TCHMsgId> AllIds() const {
        std::lock_guard lock(_lock);
        std::vector<TCHMsgId> ids;
        for (const auto& reply : _replies) ids.push_back(reply.id);
        return ids;
    }
    int Count(TCHMsgId id) const {
        std::lock_guard lock(_lock);
        int count = 0;
        for (const auto& reply : _replies) count += reply.id == id;
        return count;
    }

private:
    // Answers to our SYNC_TIMEs: the host's own one goes just before LOAD_MATCH.
    bool IsAnswer(size_t i) const {
        // The caller holds _lock, as for SyncsReceived.
        return _replies[i].id == TCHMsgId::SYNC_TIME &&
               !(i + 1 < _replies.size() && _replies[i + 1].id == TCHMsgId::LOAD_MATCH);
    }
    size_t SyncsReceived() const {
        size_t count = 0;
        for (size_t i = 0; i < _replies.size(); ++i) count += IsAnswer(i);
        return count;
    }
    void Push(std::optional<HostReply> reply, bool connected) {
        std::lock_guard lock(_lock);
        if (connected) _connected = true;
        // A call without a reply still wakes the waiters, which is how the connect event gets
        // through.
        if (reply) _replies.push_back(std::move(*reply));
        _changed.notify_all();
    }

    std::shared_ptr<TeskNetClient> _client;
    mutable std::mutex _lock;
    std::condition_variable _changed;
    std::vector<HostReply> _replies;
    // Index of the first reply that WaitFor has not yet passed.
    size_t _read = 0;
    size_t _barrier = 0;
    size_t _syncsSent = 0;
    bool _connected = false;
    bool _disconnected = false;
};

inline RoomMember Seat(uint32_t id, const std::string& name,
                       ThaiChessPlaySide side = ThaiChessPlaySide::None) {
    RoomMember seat;
    seat.id = id;
    seat.name = name;
    // Must match the token that Join builds from the same id.
    seat.gameToken = "token-" + std::to_string(id);
    seat.wantedSide = side;
    seat.stats._point = 1000.0;
    seat.stats._highestPoint = 1000.0;
    return seat;
}

// A host on loopback with a manual clock, and the rooms' reports.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        HostServerConfig config;
        // Port 0 lets the system pick a free port, which Start returns.
        config.port = 0;
        config.clock = &_clock;
        config.room.seed = 7;
        // The flood rule has its own test; the others send in bursts.
        config.messagesPerSecond = 1000000;
        config.room.refusedWords = {"badword", "ควย", ""};
        _host = std::make_unique<HostServer>(config, _reports);
        _port = _host->Start();
    }
    void TearDown() override { _host->Stop(); }

    // A room: Alice (id 11) plays Player1, Bob (id 12) Player2.
    RoomSetup MakeRoom(int64_t roomId, int32_t thinkMs = 60000,
                       std::optional<std::string> fen = std::nullopt) {
        RoomSetup room;
        room.roomId = roomId;
        room.name = "room";
        room.thinkTimeMs = thinkMs;
        room.fen = fen;
        room.seats = {Seat(11, "Alice", ThaiChessPlaySide::Player1), Seat(12, "Bob")};
        return room;
    }

    std::unique_ptr<Client> Join(int64_t roomId, uint32_t id) {
        auto client = std::make_unique<Client>(_port);
        // Does not wait for the answer, so a refused join gives the caller a client as well.
        client->Send(ClientMessages::ConnectRoom(roomId, id, "token-" + std::to_string(id)));
        return client;
    }

    void Advance(int64_t ms) {
        // Moves the time and then runs what has fallen due; tests that only want time used up call
        // _clock.Advance instead.
        _clock.Advance(ms);
        _host->RunDueTimers();
    }

    // Both players joined, loaded, ready, the first turn started.
    void StartMatch(Client& alice, Client& bob) {
        // Each step is finished for both players before the next. A failed ASSERT here leaves only
        // this helper, so the test itself goes on.
        for (Client* c : {&alice, &bob}) ASSERT_TRUE(c->WaitFor(TCHMsgId::MATCH_READY));
        for (Client* c : {&alice, &bob}) c->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
        for (Client* c : {&alice, &bob}) ASSERT_TRUE(c->WaitFor(TCHMsgId::LOAD_MATCH));
        for (Client* c : {&alice, &bob}) c->Send(ClientMessages::LoadAck());
        for (Client* c : {&alice, &bob}) ASSERT_TRUE(c->WaitFor(TCHMsgId::START_PLAY));
        for (Client* c : {&alice, &bob}) c->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
        for (Client* c : {&alice, &bob}) ASSERT_TRUE(c->WaitFor(TCHMsgId::START_TURN));
    }

    std::vector<JsonNode> Reports(const std::string& name) const {
        std::vector<JsonNode> found;
        for (const JsonNode& line : _reports.Lines()) {
            if (line["report"] == name) found.push_back(line);
        }
        return found;
    }

    ChessManualClock _clock{kStartMs};
    MemoryReportSink _reports;
    // Declared after the clock and the report sink it uses, so it is destroyed before them.
    std::unique_ptr<HostServer> _host;
    int _port = 0;
};

// The host's view of a position, for picking a move by its squares.
inline ByteArray MoveFrom(const std::string& fen, const std::vector<std::string>& before,
                          const std::string& text) {
    ThaiChessCtrl ctrl;
    ctrl.Init();
    std::string error;
    EXPECT_TRUE(ThaiChessFen::Load(ctrl, fen, error)) << error;
    auto play = [&](const std::string& moveText) -> const ChessMoveData* {
        ctrl.StartTurn();
        auto parsed = ThaiChessNotation::ParseMove(moveText);
        return parsed ? ThaiChessNotation::FindMove(ctrl._movableDatas, *parsed) : nullptr;
    };
    for (const std::string& m : before) {
        const ChessMoveData* move = play(m);
        EXPECT_NE(move, nullptr) << m;
        if (!move) return {};
        // MoveChess changes the controller that the pointer was found through, so the move is
        // copied first.
        ChessMoveData copy = *move;
        ctrl.MoveChess(copy);
        ctrl.EndTurn();
    }
    const ChessMoveData* move = play(text);
    EXPECT_NE(move, nullptr) << text;
    if (!move) return {};
    // The piece id comes from this local board, so fen and before must describe the host's
    // position, or the id may name another piece.
    return ClientMessages::Move(move->_chessData->_id, move->_toX, move->_toY);
}

}  // namespace HostTest
