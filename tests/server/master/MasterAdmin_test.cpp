// The operator's pushes, reports and request statistics.
#include "MasterHarness.h"

namespace master_test {
namespace {

// Adds nothing to the harness but a name for the group. Each test gets its own object, so clock,
// sessions and recorded messages start anew.
class MasterAdmin : public MasterHarness {};

TEST_F(MasterAdmin, ShutdownIsAnnouncedThenClosesEveryConnection) {
    // One connection without a login and one with, to show that the announcement does not depend
    // on a session.
    const uint64_t idle = AppConnect();
    const uint64_t conn = LoggedIn(NewAccount("Somchai"));
    const int64_t at = Now() + 60 * kSec;
    Master().SetShutdown(at);
    for (uint64_t c : {idle, conn}) {
        auto sent = Take(c);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, TCMMsgId::DOWN_TIME);
        EXPECT_EQ(sent[0].Reader().ReadLong(), at);
    }
    // Connects after the announcement and must be closed with the others.
    const uint64_t late = AppConnect();
    // Moves the clock exactly to the announced time, which already counts as reached. Advance
    // changes only the clock; OnTick then lets the service act on it.
    Advance(60 * kSec);
    Master().OnTick();
    EXPECT_TRUE(Master().IsShutdownReached());
    EXPECT_TRUE(IsClosed(idle) && IsClosed(conn) && IsClosed(late));
    // A new connection is still answered after the shutdown time; it is the login that gets
    // refused.
    const uint64_t after = AppConnect();
    EXPECT_FALSE(Directory().IsAwaitingLogin("nothing"));
    SendLogin(after, NewAccount("Malee"));
    auto sent = Take(after);
    ASSERT_EQ(sent.size(), 1u);
    auto reader = sent[0].Reader();
    // Skips the id of the request being answered; the result follows it, and 2 is a refusal.
    reader.ReadByte();
    EXPECT_EQ(reader.ReadByte(), 2) << "logins are refused during maintenance";
    // Zero withdraws the shutdown, and connections still open are told so by a time of 0.
    Master().SetShutdown(0);
    EXPECT_FALSE(Master().IsShutdownReached());
    EXPECT_EQ(Take(after)[0].Reader().ReadLong(), 0);
}

TEST_F(MasterAdmin, ServerMessageReachesEveryConnectionAndTheLogin) {
    const uint64_t idle = AppConnect();
    const auto message = TeskJson::Parse(R"({"en":"Hello","th":"สวัสดี"})");
    Master().SetServerMessage(message);
    auto sent = Take(idle);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, TCMMsgId::SRV_MSG);
    EXPECT_EQ(sent[0].Json(), message);
    SendLogin(idle, NewAccount("Somchai"));
    auto reader = Take(idle)[0].Reader();
    // The login answer holds the request id, the result, a string and a long before the server
    // message, so these four must be read in order to reach it.
    reader.ReadByte();
    reader.ReadByte();
    reader.ReadUTF8String();
    reader.ReadLong();
    EXPECT_EQ(TeskJson::Parse(reader.ReadUTF8String()), message);
    // An empty object clears the message and is itself pushed, as "{}".
    Master().SetServerMessage(JsonNode::object());
    EXPECT_EQ(Take(idle)[0].Text(), "{}");
}

TEST_F(MasterAdmin, KickEndsTheSessionWithTheNamedId) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    // With an empty id the player is told SID_DISCONNECTED.
    EXPECT_TRUE(Master().Kick(account, ""));
    auto sent = Take(conn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Text(), "SID_DISCONNECTED");
    EXPECT_FALSE(Master().IsOnline(account));
    // Only the session ends; the transport connection stays open.
    EXPECT_FALSE(IsClosed(conn));
    // The account has no session any more, so there is nothing to kick and the answer is false.
    EXPECT_FALSE(Master().Kick(account, "SID_X"));
}

TEST_F(MasterAdmin, ReportsAreStoredWithinTheirHourlyLimits) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account, 2);
    // The clock stands still here, so all 12 fall within one hour: the first 10 are kept and the
    // last 2 dropped.
    for (int i = 0; i < 12; ++i) {
        Send(conn, Msg(TCMMsgId::REPORT, [&](TeskByteList& l) {
                 l.Write(uint8_t{1});
                 l.Write("report " + std::to_string(i));
                 l.Write(std::string(R"({"lastGame":{},"reportType":1,"detail":"x"})"));
             }));
    }
    // Never logs in: play errors are taken without a session, up to 20 of the 25 sent.
    const uint64_t offline = AppConnect(4);
    for (int i = 0; i < 25; ++i) {
        Send(offline, Msg(TCMMsgId::PLAY_ERROR, [&](TeskByteList& l) {
                 l.Write(uint8_t{3});
                 l.Write(std::string(R"({"save":"{}"})"));
             }));
        Advance(kSec);  // stay under the flood limit
    }
    auto reports = Master().Reports("report", 0);
    ASSERT_EQ(reports.size(), 10u);
    EXPECT_EQ(reports[0]["userId"], account);
    EXPECT_EQ(reports[0]["clientType"], 2);
    EXPECT_EQ(reports[0]["text"], "report 0");
    EXPECT_EQ(Master().Reports("playError", 0).size(), 20u);
    EXPECT_EQ(Master().Reports("playError", 0)[0]["clientType"], 4);
    // A full hour later the same player may report again.
    Advance(3600 * kSec);
    Send(conn, Msg(TCMMsgId::REPORT, [&](TeskByteList& l) {
             l.Write(uint8_t{2});
             l.Write(std::string("later"));
             l.Write(std::string("{}"));
         }));
    // An empty kind selects both kinds: 10 reports, 20 play errors and the later report make 31.
    EXPECT_EQ(Master().Reports("", 0).size(), 31u);
    EXPECT_TRUE(Take(conn).empty()) << "reports have no answer";
}

TEST_F(MasterAdmin, RequestsAndActionsAreCounted) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    Send(conn, Msg(TCMMsgId::ITEM_META_REQ));
    Send(conn, Msg(TCMMsgId::PYER_ACTION, [](TeskByteList& l) {
             // Action 1 is counted under the name viewAd, with the two bytes after it joined on,
             // which gives "viewAd:3:5".
             l.Write(int32_t{1});
             l.Write(uint8_t{3});
             l.Write(uint8_t{5});
         }));
    // Without an account the counts cover all requests, including the login, which came before the
    // connection had an account.
    const auto total = Master().RequestStats(std::nullopt);
    EXPECT_EQ(total["requests"]["ITEM_META_REQ"], 1);
    EXPECT_EQ(total["requests"]["LOGIN_REQ"], 1);
    EXPECT_EQ(total["actions"]["viewAd:3:5"], 1);
    const auto mine = Master().RequestStats(account);
    // Sent by LoggedIn after the login, so it counts for the account.
    EXPECT_EQ(mine["requests"]["CHA_DATA_REQ"], 1);
    EXPECT_EQ(mine["requests"].count("LOGIN_REQ"), 0u) << "counted before the login";
}

}  // namespace
}  // namespace master_test
