// The TCP server's limits: the connect deadline, the idle time-out with the
// server's pings, the bounded send queue, the connection cap, and stopping
// with clients connected.
#include <gtest/gtest.h>

#include "framework/encoding/TeskEndian.h"
#include "framework/util/TeskClock.h"
#include "net/tcp/TCPServer.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

const std::string kConnectStr = "tcp-server-limits";

// A listening TCPServer on a manual clock (unless told otherwise), with its
// player events logged as "accepted:<id>", "timeout:<id>", "left:<id>".
struct LimitedServer {
    // The server gets this clock only when manualClock is true. Otherwise it runs on its default
    // clock and Advance has no effect on it.
    std::shared_ptr<TeskManualClock> clock =
        std::make_shared<TeskManualClock>(TeskDateTime::FromParts(2024, 5, 1, 12, 0, 0));
    std::shared_ptr<TCPServer> server;
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    // Handlers are added before Connect starts listening, so the events of the first client cannot
    // be missed. Port 0 lets the system pick a free port, which Port() then reports.
    LimitedServer(TcpServerSettings limits, int32_t pingIntervalMs, bool manualClock = true) {
        server = std::make_shared<TCPServer>(limits, SettingsWith([&](NetWorkerSettings& s) {
                                                 s.pingIntervalMs = pingIntervalMs;
                                                 if (manualClock) s.clock = clock;
                                             }));
        server->SetConnectStr(kConnectStr);
        // Builds one handler for each event name. The handler holds its own reference to the log
        // instead of the fixture's this, so it can still run while the fixture is being destroyed.
        auto record = [log = log](const char* what) {
            return [log, what](const PlayerPtr& player, const NetWorkerPtr&) {
                log->Add(std::string(what) + ":" + std::to_string(player->_networkId));
            };
        };
        server->playerAccepted.Add(record("accepted"));
        server->playerTimeout.Add(record("timeout"));
        server->playerDisconnected.Add(record("left"));
        server->Connect("127.0.0.1", 0);
    }
    // The stopping test has already called Disconnect when this runs, so a second stop must be
    // harmless.
    ~LimitedServer() { server->Disconnect(); }

    uint16_t Port() const { return server->GetPort(); }
    TcpServerStats Stats() const { return server->GetStats(); }
    // A tick is 100 ns, so a millisecond is 10'000 ticks: Advance(99) moves the clock by 990'000
    // ticks.
    void Advance(int64_t ms) { clock->Advance(TeskTicks(ms * 10'000)); }
    // Returns once two whole checks have run since the call, so the last
    // clock step has been seen.
    bool WaitForChecks() const {
        // A check under way at this moment may have read the time before the clock step, and it
        // accounts for the first increase. Only the second increase belongs to a check begun
        // afterwards: with 5 seen, the wait ends at 7.
        const uint64_t seen = server->GetStats().sweeps;
        return WaitUntil([&] { return server->GetStats().sweeps >= seen + 2; });
    }
};

// Sets both time limits to 0 before the test makes its change, so a test is held to just the time
// limit it asks for. The deadline test depends on this: its accepted client must outlive 1100 ms
// of clock time with idleTimeoutMs at 0. The other limits keep their defaults.
TcpServerSettings Limits(const std::function<void(TcpServerSettings&)>& change) {
    TcpServerSettings limits;
    limits.connectDeadlineMs = 0;
    limits.idleTimeoutMs = 0;
    change(limits);
    return limits;
}

// Reports failures with EXPECT because ASSERT cannot be used in a function that returns a value. A
// missing or wrongly sized answer gives 0, which the cap test uses as the sign of failure.
uint64_t AcceptRaw(LimitedServer& s, RawClient& client) {
    EXPECT_TRUE(client.ConnectWith(s.Port(), kConnectStr));
    auto response = client.ReadFrame();
    EXPECT_TRUE(response && response->id == VornMsgId::CONNECT_RES);
    if (!response || response->payload.size() != 8) return 0;
    return TeskEndian::Load<uint64_t>(response->payload.data());
}

// Reads frames until one with the id comes; false at the end of the stream.
bool ReadUntil(RawClient& client, VornMsgId id) {
    // Frames with other ids are consumed on the way, so a later read cannot find them again.
    while (auto frame = client.ReadFrame())
        if (frame->id == id) return true;
    return false;
}

TEST(TCPServerLimitsTest, ConnectionWithoutConnectRequestIsClosedAtTheDeadline) {
    LimitedServer s(Limits([](TcpServerSettings& l) { l.connectDeadlineMs = 100; }), 0);
    RawClient silent, prompt;
    ASSERT_TRUE(silent.Connect(s.Port()));
    // Connect can return on the client's side before the server has taken the connection. The
    // clock may move only after the server has counted it, or the deadline would start from a
    // later reading.
    ASSERT_TRUE(WaitUntil([&] { return s.Stats().open == 1; }));
    AcceptRaw(s, prompt);

    // At 99 of 100 ms the connection must still be there. Nothing visible happens in that case, so
    // the test waits for whole checks before it looks.
    s.Advance(99);
    ASSERT_TRUE(s.WaitForChecks());
    EXPECT_EQ(s.Stats().open, 2u) << "closed before its deadline";

    // The clock now stands at exactly 100 ms, so the deadline counts as reached when the elapsed
    // time equals the limit.
    s.Advance(1);
    EXPECT_TRUE(silent.WaitForEof());
    EXPECT_TRUE(WaitUntil([&] { return s.Stats().closedAtDeadline == 1; }));
    // The accepted client is not held to the deadline.
    s.Advance(1000);
    ASSERT_TRUE(s.WaitForChecks());
    // Only the prompt client counts as accepted, since the silent one never sent a request.
    EXPECT_EQ(s.Stats().accepted, 1u);
    EXPECT_EQ(s.Stats().open, 1u);
}

TEST(TCPServerLimitsTest, SilentClientIsPingedThenDroppedWhileAPingingOneStays) {
    constexpr int32_t idle = 1000, pingInterval = 400, step = 200;
    LimitedServer s(Limits([&](TcpServerSettings& l) { l.idleTimeoutMs = idle; }), pingInterval);
    RawClient silent, pinging;
    const uint64_t silentId = AcceptRaw(s, silent);
    const uint64_t pingingId = AcceptRaw(s, pinging);

    // Five steps, from 200 to 1000 ms. The pinging client writes in each of them, so its silence
    // stays near 200 ms, while that of the other client grows to the full limit.
    for (int64_t elapsed = step; elapsed <= idle; elapsed += step) {
        s.Advance(step);
        pinging.Write(WireFrame(VornMsgId::PING, 2, Int64Bytes(s.clock->UtcNowTick())));
        // The PONG shows that the server has read this ping at the current clock reading, before
        // the test waits for the checks.
        ASSERT_TRUE(ReadUntil(pinging, VornMsgId::PONG)) << elapsed;
        ASSERT_TRUE(s.WaitForChecks());
        // The last step is left out because at 1000 ms the time-out is due and may already be
        // logged.
        if (elapsed < idle) {
            EXPECT_EQ(s.log->Count("timeout:" + std::to_string(silentId)), 0u) << elapsed;
        }
    }
    // The silent client was pinged once it had been silent for an interval,
    // did not answer, and was dropped with a notice at the time-out.
    auto first = silent.ReadFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, VornMsgId::PING);
    // More pings may lie between the first one and the notice, so they are skipped here.
    EXPECT_TRUE(ReadUntil(silent, VornMsgId::DISCONNECT));
    EXPECT_TRUE(silent.WaitForEof());
    EXPECT_TRUE(s.log->WaitFor("timeout:" + std::to_string(silentId)));
    // A time-out raises both events: the time-out itself and the ordinary leaving.
    EXPECT_TRUE(s.log->WaitFor("left:" + std::to_string(silentId)));
    EXPECT_EQ(s.Stats().closedIdle, 1u);
    EXPECT_TRUE(s.server->GetPlayer(pingingId));
    EXPECT_EQ(s.log->Count("timeout:" + std::to_string(pingingId)), 0u);
}

// Eight rounds of 300 ms make 2400 ms, more than twice the idle limit. The client sends nothing
// but answers to pings, so these alone must keep it connected.
TEST(TCPServerLimitsTest, AClientAnsweringTheServersPingsStays) {
    constexpr int32_t idle = 1000, pingInterval = 300;
    LimitedServer s(Limits([&](TcpServerSettings& l) { l.idleTimeoutMs = idle; }), pingInterval);
    RawClient client;
    const uint64_t id = AcceptRaw(s, client);
    for (int i = 0; i < 8; ++i) {
        s.Advance(pingInterval);
        auto ping = client.ReadFrame();
        ASSERT_TRUE(ping) << i;
        ASSERT_EQ(ping->id, VornMsgId::PING) << i;
        client.Write(WireFrame(VornMsgId::PONG, 3 + static_cast<uint64_t>(i), ping->payload));
        // Waits until the answer is booked at the present clock reading. If the clock moved on
        // first, the answer would be stamped with the next round's time and this comparison would
        // no longer describe this round.
        ASSERT_TRUE(WaitUntil([&] {
            auto player = s.server->GetPlayer(id);
            return player && player->_activeTime == s.clock->AppTimeMs();
        })) << i;
    }
    EXPECT_TRUE(s.server->GetPlayer(id));
    EXPECT_EQ(s.Stats().closedIdle, 0u);
}

TEST(TCPServerLimitsTest, ClientThatNeverReadsIsClosedAtItsQueueBoundOthersAreServed) {
    LimitedServer s(Limits([](TcpServerSettings& l) {
                        // 256 KiB is the size of 16 chunks of 16 KiB. The frame bound of 100'000
                        // is beyond the 4000 sends below, so the byte bound must be the one that
                        // closes the connection.
                        l.sendQueueMaxBytes = 256 * 1024;
                        l.sendQueueMaxFrames = 100'000;
                    }),
                    0, false);
    RawClient stalled(4096), reader;
    const uint64_t stalledId = AcceptRaw(s, stalled);
    const uint64_t readerId = AcceptRaw(s, reader);
    const ByteArray chunk(16 * 1024, 0x5A);
    // Far more than the socket buffers and the queue hold together.
    for (int i = 0; i < 4000 && s.server->GetPlayer(stalledId); ++i)
        s.server->SendByteData(s.server->GetPlayer(stalledId), chunk);
    ASSERT_TRUE(WaitUntil([&] { return !s.server->GetPlayer(stalledId); }));
    EXPECT_EQ(s.Stats().closedSendQueueFull, 1u) << "closed once, not once per frame";
    EXPECT_TRUE(s.log->WaitFor("left:" + std::to_string(stalledId)));

    // A full ping round trip and a delivered data frame show that the stalled client has not held
    // up the other one.
    reader.Write(WireFrame(VornMsgId::PING, 2, Int64Bytes(TeskDateTime::UnixEpochTick)));
    EXPECT_TRUE(ReadUntil(reader, VornMsgId::PONG));
    s.server->SendByteData(s.server->GetPlayer(readerId), FromHex("0102"));
    auto data = reader.ReadFrame();
    ASSERT_TRUE(data);
    EXPECT_EQ(ToHex(data->payload), "0102");
}

// Eight frames of 8 KiB are 64 KiB. Both bounds share one counter, so the default byte bound has
// to stay above that for the frame bound to be the one reached.
TEST(TCPServerLimitsTest, SendQueueBoundCountsFramesToo) {
    LimitedServer s(Limits([](TcpServerSettings& l) { l.sendQueueMaxFrames = 8; }), 0, false);
    RawClient stalled(4096);
    const uint64_t id = AcceptRaw(s, stalled);
    const ByteArray chunk(8 * 1024, 0x11);
    for (int i = 0; i < 20000 && s.server->GetPlayer(id); ++i)
        s.server->SendByteData(s.server->GetPlayer(id), chunk);
    EXPECT_TRUE(WaitUntil([&] { return s.Stats().closedSendQueueFull == 1; }));
}

TEST(TCPServerLimitsTest, ConnectionsAboveTheCapAreRefusedWithANotice) {
    LimitedServer s(Limits([](TcpServerSettings& l) { l.maxConnections = 2; }), 0);
    RawClient accepted, waiting, refused;
    AcceptRaw(s, accepted);
    ASSERT_TRUE(waiting.Connect(s.Port()));
    // The connection that has not sent its request takes a place too: one accepted and one waiting
    // fill the cap of 2.
    ASSERT_TRUE(WaitUntil([&] { return s.Stats().open == 2; }));

    // Also when the refused client has sent its request already.
    ASSERT_TRUE(refused.ConnectWith(s.Port(), kConnectStr));
    auto notice = refused.ReadFrame();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->id, VornMsgId::MAX_CONNECTIONS);
    EXPECT_TRUE(refused.WaitForEof());
    EXPECT_EQ(s.Stats().refusedFull, 1u);
    EXPECT_EQ(s.Stats().open, 2u);

    // A freed place is taken again.
    waiting.CloseConnection();
    // The server learns of the close a little later. A client connecting before that would still
    // find the server full.
    ASSERT_TRUE(WaitUntil([&] { return s.Stats().open == 1; }));
    RawClient next;
    EXPECT_NE(AcceptRaw(s, next), 0u);
}

TEST(TCPServerLimitsTest, StoppingWithClientsConnectedNotifiesThemAndFreesEverything) {
    const size_t threadsBefore = ProcessThreadCount();
    std::weak_ptr<TCPServer> weakServer;
    std::vector<std::weak_ptr<NetworkingPlayer>> weakPlayers;
    // Declared outside the block so that the sockets outlive the server and the notices can still
    // be read after it is gone.
    RawClient clients[3];
    RawClient pending;
    {
        TcpServerSettings limits;
        limits.threadCount = 3;
        LimitedServer s(limits, 0, false);
        weakServer = s.server;
        for (RawClient& client : clients) {
            const uint64_t id = AcceptRaw(s, client);
            weakPlayers.push_back(s.server->GetPlayer(id));
        }
        ASSERT_TRUE(pending.Connect(s.Port()));
        // Three accepted clients and one without a request make 4, so stopping is tried on both
        // kinds.
        ASSERT_TRUE(WaitUntil([&] { return s.Stats().open == 4; }));
        EXPECT_EQ(ProcessThreadCount(), threadsBefore + 3);

        s.server->Disconnect();
        // Joined, not merely told to end.
        EXPECT_EQ(ProcessThreadCount(), threadsBefore);
        EXPECT_EQ(s.Stats().open, 0u);
        // Ids are given from 1 upwards in order of acceptance, so the three clients are 1 to 3.
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(s.log->WaitFor("left:" + std::to_string(i + 1)));
    }
    for (RawClient& client : clients) {
        EXPECT_TRUE(ReadUntil(client, VornMsgId::DISCONNECT));
        EXPECT_TRUE(client.WaitForEof());
    }
    EXPECT_TRUE(pending.WaitForEof());
    // Checked without waiting: once the fixture is gone, no handler or connection may still hold a
    // reference to the server or its players.
    EXPECT_TRUE(weakServer.expired());
    for (const auto& player : weakPlayers) EXPECT_TRUE(player.expired());
}

TEST(TCPServerLimitsTest, ThreadCountDoesNotGrowWithClients) {
    TcpServerSettings limits;
    limits.threadCount = 2;
    LimitedServer s(limits, 6000, false);
    RawClient first;
    AcceptRaw(s, first);
    const size_t withOne = ProcessThreadCount();
    // Keeps the 50 further clients connected until the threads are counted. With the first one
    // they make 51 accepted.
    std::vector<std::unique_ptr<RawClient>> more;
    for (int i = 0; i < 50; ++i) {
        more.push_back(std::make_unique<RawClient>());
        AcceptRaw(s, *more.back());
    }
    EXPECT_EQ(s.Stats().accepted, 51u);
    EXPECT_EQ(ProcessThreadCount(), withOne);
}

}  // namespace
