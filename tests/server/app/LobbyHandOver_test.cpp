// The hand-over from the lobby to the real host in the same process: the
// master creates the room or admits the member on the host, ROOM_READY_JOIN
// names the host's address, and the players get into the room there with
// their game tokens.
#include <condition_variable>
#include <deque>
#include <mutex>

#include "data/common/TCHMsgId.h"
#include "server/app/HostListener.h"
#include "server/master/SocialHarness.h"

using namespace master_test;

namespace {

// The test client waits for messages by TCMMsgId, while the host numbers its messages in TCHMsgId.
// The cast keeps the number and changes only the type.
TCMMsgId Host(TCHMsgId id) {
    return static_cast<TCMMsgId>(id);
}

// The host hands its work for the master to a queue instead of running it, and the work runs only
// inside Pump. The master's lobby is therefore touched by the test's thread alone, and a test that
// never pumps never sees the host's answers.
class LobbyHandOver : public SocialHarness {
protected:
    LobbyHandOver() {
        HostListenerConfig config;
        // Port 0 lets the system pick a free port, so the tests compare against HostPort() and not
        // a fixed number.
        config.port = 0;
        // The callbacks hold their own shared_ptr to the queue, so one that comes late still finds
        // a live, closed queue.
        auto queue = _queue;
        config.toMaster = [queue](std::function<void()> work) { queue->Push(std::move(work)); };
        config.roomDestroyed = [queue, this](int64_t roomId) {
            queue->Push([this, roomId] { Master().Lobby().OnRoomDestroyed(roomId); });
        };
        config.memberExit = [queue, this](int64_t roomId, uint32_t id) {
            queue->Push([this, roomId, id] { Master().Lobby().OnMemberExit(roomId, id); });
        };
        _host = HostListener::Open(config);
        // The lobby is given a plain pointer into _host, and a test that restarts the master has
        // to set it again.
        Master().Lobby().SetHost(&_host->Lobby());
    }
    // The host is stopped first so that it adds no more work. Close then drops what is left,
    // because those closures hold `this` and must not run once the fixture is going away.
    ~LobbyHandOver() override {
        _host->Stop();
        _queue->Close();
    }

    // Runs the host's answers on this thread (the master's strand here)
    // until `done` holds; false after 10 s.
    bool Pump(const std::function<bool()>& done) {
        // One deadline covers the whole call; it does not start again with each piece of work.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // `done` is tested before the first Pop, so a condition that already holds returns at
        // once. After that it is tested only when a piece of work has run, so it should depend on
        // what the work does.
        while (!done()) {
            auto work = _queue->Pop(until);
            if (!work) return false;
            (*work)();
        }
        return true;
    }

    // The ROOM_READY_JOIN the player was sent, once the host answered.
    std::optional<Ready> WaitReady(const Player& player) {
        // Kept outside the predicate, which can run many times, so that what one round finds is
        // still there after it. A timeout shows as an empty vector, which is why Pump's result is
        // not looked at.
        std::vector<Ready> ready;
        Pump([&] {
            for (const Ready& r : ReadyJoins(Take(player.conn))) ready.push_back(r);
            return !ready.empty();
        });
        if (ready.empty()) return std::nullopt;
        return ready[0];
    }

    // A host connection of the player into the room; the result of CONNECT_ROOM.
    std::unique_ptr<MasterTestClient> EnterRoom(const Ready& ready, const Player& player, uint8_t& result) {
        auto client = std::make_unique<MasterTestClient>();
        result = 0;
        if (!client->Connect(ready.port)) return client;
        TeskByteList list;
        list.Write(static_cast<uint8_t>(TCHMsgId::CONNECT_ROOM));
        list.Write(ready.room._roomId);
        list.Write(player.id);
        list.Write(Master().GameToken(player.id).value_or(""));
        client->Send(list.GetBytes());
        auto answer = client->Next(Host(TCHMsgId::MSG_RES));
        if (answer) {
            TeskByte reader = answer->Reader();
            // A MSG_RES starts with the id of the request it answers, followed by the result byte.
            if (reader.ReadByte() == static_cast<uint8_t>(TCHMsgId::CONNECT_ROOM)) result = reader.ReadByte();
        }
        return client;
    }

    int HostPort() const { return _host->Port(); }
    LobbyHost& HostLobby() { return _host->Lobby(); }

private:
    class WorkQueue {
    public:
        void Push(std::function<void()> work) {
            std::lock_guard lock(_lock);
            // Work pushed after Close is dropped silently, so a late callback does no harm to a
            // fixture that is being torn down.
            if (_closed) return;
            _work.push_back(std::move(work));
            _changed.notify_all();
        }
        std::optional<std::function<void()>> Pop(std::chrono::steady_clock::time_point until) {
            std::unique_lock lock(_lock);
            // With a predicate, wait_until returns the predicate's last value, so work that
            // arrives just at the deadline is still handed out.
            if (!_changed.wait_until(lock, until, [&] { return !_work.empty(); })) return std::nullopt;
            // The work is moved out and run by the caller after the lock is released. Run under
            // the lock, work that pushes more work would deadlock on this mutex.
            auto work = std::move(_work.front());
            _work.pop_front();
            return work;
        }
        void Close() {
            std::lock_guard lock(_lock);
            _closed = true;
            _work.clear();
        }

    private:
        std::mutex _lock;
        std::condition_variable _changed;
        std::deque<std::function<void()>> _work;
        bool _closed = false;
    };
    std::shared_ptr<WorkQueue> _queue = std::make_shared<WorkQueue>();
    std::unique_ptr<HostListener> _host;
};

TEST_F(LobbyHandOver, QuickMatchRoomExistsOnTheHostForBothPlayers) {
    Player a = Join("Anong"), b = Join("Somchai");
    // The first player asks for a side and the second names none, so the two requests do not clash
    // and can share a room.
    CreateMatch(a, Quick(1, ThaiChessPlaySide::Player1, 5));
    CreateMatch(b, Quick(1, ThaiChessPlaySide::None, 5));
    auto readyA = WaitReady(a), readyB = WaitReady(b);
    ASSERT_TRUE(readyA && readyB);
    EXPECT_EQ(readyA->ipv4, "127.0.0.1");
    EXPECT_EQ(readyA->port, HostPort());
    EXPECT_EQ(readyA->room._roomId, readyB->room._roomId);

    uint8_t resultA = 0, resultB = 0;
    auto hostA = EnterRoom(*readyA, a, resultA);
    auto hostB = EnterRoom(*readyB, b, resultB);
    EXPECT_EQ(resultA, 1);
    EXPECT_EQ(resultB, 1);
    // Both seats connected: the host starts the match.
    EXPECT_TRUE(hostA->Next(Host(TCHMsgId::MATCH_READY)));
    EXPECT_TRUE(hostB->Next(Host(TCHMsgId::MATCH_READY)));

    // A token the master did not give is refused by the host.
    Player c = Join("Malee");
    auto stranger = std::make_unique<MasterTestClient>();
    ASSERT_TRUE(stranger->Connect(HostPort()));
    TeskByteList list;
    list.Write(static_cast<uint8_t>(TCHMsgId::CONNECT_ROOM));
    list.Write(readyA->room._roomId);
    list.Write(c.id);
    list.Write(Master().GameToken(c.id).value_or(""));
    stranger->Send(list.GetBytes());
    auto refused = stranger->Next(Host(TCHMsgId::MSG_RES));
    ASSERT_TRUE(refused);
    TeskByte reader = refused->Reader();
    // Skips the id of the answered request; the next byte is the result, 1 for accepted and 2 for
    // refused.
    reader.ReadByte();
    EXPECT_EQ(reader.ReadByte(), 2);
}

TEST_F(LobbyHandOver, AcceptedJoinRequestAdmitsTheSecondPlayerOnTheHost) {
    Player owner = Join("Anong"), joiner = Join("Somchai");
    CreateMatch(owner, Private("Mine", "p1"));
    // The private room is ready on the host with the owner alone, before anyone else has asked to
    // join.
    auto ready = WaitReady(owner);
    ASSERT_TRUE(ready);
    uint8_t result = 0;
    auto ownerHost = EnterRoom(*ready, owner, result);
    ASSERT_EQ(result, 1);

    JoinRoom(joiner, ready->room._roomId, RoomChaType::Player, "p1");
    // Clears what the join request itself sent to both players, so that the wait below sees only
    // what follows the owner's answer.
    Take(joiner.conn), Take(owner.conn);
    PlayAnswer(owner, 1, ready->room._roomId);
    auto joined = WaitReady(joiner);
    ASSERT_TRUE(joined);
    // An absent second player becomes a default record, which fails the comparison instead of
    // throwing.
    EXPECT_EQ(joined->room._secRchaInfo.value_or(ClientRoomChaInfo{})._id, joiner.id);
    // The host told the waiting owner.
    EXPECT_TRUE(ownerHost->Next(Host(TCHMsgId::PLAYER_JOIN)));
    auto joinerHost = EnterRoom(*joined, joiner, result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(joinerHost->Next(Host(TCHMsgId::MATCH_READY)));
}

TEST_F(LobbyHandOver, ComputerOpponentRoomOnTheHost) {
    MasterSettings settings;
    settings.computerOpponents = 1;
    Restart(settings);
    // The constructor set the host on the lobby from before the restart, so the new one needs it
    // too.
    Master().Lobby().SetHost(&HostLobby());
    Player a = Join("Anong");
    CreateMatch(a, Quick(2, ThaiChessPlaySide::None, 3));
    // Nobody else asks for a match, so after these 20 s the computer gets the second seat.
    AdvanceSec(20);
    auto ready = WaitReady(a);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->room._secRchaInfo.value_or(ClientRoomChaInfo{})._name, "Computer");
    uint8_t result = 0;
    auto client = EnterRoom(*ready, a, result);
    EXPECT_EQ(result, 1);
    // One connection is enough to start here, as the computer's seat needs none.
    EXPECT_TRUE(client->Next(Host(TCHMsgId::MATCH_READY)));
}

}  // namespace
