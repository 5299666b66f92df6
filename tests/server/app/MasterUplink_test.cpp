// The host's link to a master in another process, against the real master
// (in this process, without a host of its own): results made while the link
// is down are kept and delivered once the master has taken the key, and a
// refused key ends the link with the results still kept.
#include <gtest/gtest.h>

#include <thread>

#include "ServerTestSupport.h"
#include "data/player/ChaStats.h"
#include "data/units/Currency.h"
#include "server/host/net/MasterUplink.h"

namespace {

using master_test::MasterTestClient;
using namespace std::chrono_literals;

// The id goes first as a single byte and the callback appends the fields after it. Without a
// callback the message is that one byte, which is all CHA_DATA_REQ sends.
ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

// Polls every 10 ms and tests the condition before the deadline, so a condition that already holds
// returns at once, whatever the limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class MasterUplinkTest : public ::testing::Test {
protected:
    MasterUplinkTest() {
        // The member servers is already constructed when this body runs, so the changed setting is
        // applied by the restart that follows.
        servers.config.noHost = true;
        servers.Restart();
    }
    // Takes a guest through both logins: over HTTP for an id, then on the master connection found
    // by the client's id. Waiting for MSG_RES makes sure the master has handled the login before a
    // test reports a result for this player.
    uint32_t Guest(AccountClient& client, const std::string& device) {
        const JsonNode answer = client.Guest(device);
        const uint32_t id = answer.value("id", 0u);
        auto& master = *servers.MasterConnection(client.clientId);
        master.Send(Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
            l.Write(id);
            l.Write(client.gkey);
        }));
        EXPECT_TRUE(master.Next(TCMMsgId::MSG_RES));
        return id;
    }
    MasterUplinkConfig Config(const std::string& key) {
        MasterUplinkConfig config;
        config.masterPort = servers.Ports().master;
        config.hostKey = key;
        config.port = 7999;
        // A short retry keeps several attempts within WaitFor's 10 s limit.
        config.retryMs = 50;
        return config;
    }
    // Room and match number are fixed, so two calls with the same players describe the same match.
    // The first test relies on this to report one match twice.
    RoomEndReport Result(uint32_t winner, uint32_t loser) {
        RoomEndReport report;
        report.roomId = 41;
        report.matchNumber = 1;
        report.end._end = ThaiChessEnd::Concede;
        report.isRated = true;
        report.plies = 6;
        report.seats = {{winner, ThaiChessPlaySide::Player1, 1, 20.0, 10},
                        {loser, ThaiChessPlaySide::Player2, 2, -20.0, 2}};
        return report;
    }

    TestServers servers;
};

TEST_F(MasterUplinkTest, AResultMadeWhileTheLinkIsDownReachesTheMasterOnceLinked) {
    AccountClient first(servers), second(servers);
    const uint32_t winner = Guest(first, "uplink-1");
    const uint32_t loser = Guest(second, "uplink-2");
    // Declared before the uplink, and so destroyed after it, because the log handler refers to
    // both. The lock allows the handler to run on a thread other than the test's.
    std::vector<std::string> logged;
    std::mutex logLock;
    MasterUplink::Handlers handlers;
    handlers.log = [&](const std::string& line) {
        std::lock_guard guard(logLock);
        logged.push_back(line);
    };
    MasterUplink uplink(Config(ReadHostKey(servers.config.dataDir)), handlers);
    // Reported before Start, so no link can exist yet and the result has to wait.
    uplink.RoomEnd(Result(winner, loser));
    EXPECT_EQ(uplink.UnansweredResults(), 1u);
    EXPECT_FALSE(uplink.IsLinked());

    uplink.Start();
    // Being linked is not enough, as the result may still be on its way; a count of zero shows
    // that the master has answered it.
    ASSERT_TRUE(WaitFor([&] { return uplink.IsLinked() && uplink.UnansweredResults() == 0; }));
    auto push = servers.MasterConnection(first.clientId)->Next(TCMMsgId::CHA_STATS_UPDATE);
    ASSERT_TRUE(push);
    auto reader = push->Reader();
    auto stats = ChaStats::CreateFromByteData(reader);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->_win, 1);

    // The same match again (an answer lost on the way): answered, not counted.
    uplink.RoomEnd(Result(winner, loser));
    ASSERT_TRUE(WaitFor([&] { return uplink.UnansweredResults() == 0; }));
    auto& master = *servers.MasterConnection(first.clientId);
    master.Send(Msg(TCMMsgId::CHA_DATA_REQ));
    auto data = master.Next(TCMMsgId::CHA_DATA_CONT);
    ASSERT_TRUE(data);
    auto fields = data->Reader();
    // The reader only moves forward, so the fields ahead of the statistics are read and dropped in
    // their written order and types. The currency is parsed for the same reason.
    fields.ReadUTF8String();
    fields.ReadUInt();
    fields.ReadByte();
    fields.ReadUTF8String();
    ASSERT_TRUE(Currency::CreateFromByteData(fields));
    auto stored = ChaStats::CreateFromByteData(fields);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->_win, 1) << "counted once";
    uplink.Stop();
}

TEST_F(MasterUplinkTest, ARefusedKeyEndsTheLinkAndKeepsTheResults) {
    AccountClient first(servers), second(servers);
    const uint32_t winner = Guest(first, "uplink-3");
    const uint32_t loser = Guest(second, "uplink-4");
    MasterUplink uplink(Config("a-key-the-master-never-made"), {});
    uplink.RoomEnd(Result(winner, loser));
    uplink.Start();
    // The result was handed over before Start, so it went through the refused attempt and must
    // still be counted afterwards.
    ASSERT_TRUE(WaitFor([&] { return uplink.IsRefused(); }));
    EXPECT_FALSE(uplink.IsLinked());
    EXPECT_EQ(uplink.UnansweredResults(), 1u);
    uplink.Stop();
}

}  // namespace
