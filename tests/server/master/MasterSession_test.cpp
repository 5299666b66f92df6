// Connect, login, second login, bans, naming, logout, deadlines, floods and
// malformed messages.
#include <algorithm>

#include "MasterHarness.h"
#include "framework/lang/TeskSid.h"
#include "framework/util/TeskValidate.h"

namespace master_test {
namespace {

// The tests act as clients: they send encoded messages on numbered connections, read the answers
// with Take and move the clock with Advance. Deadlines take effect in OnTick, so time alone closes
// nothing.
class MasterSession : public MasterHarness {};

// MSG_RES(request): result byte and, on failure, the sid.
std::pair<uint8_t, int32_t> Result(const Sent& sent, TCMMsgId request) {
    auto reader = sent.Reader();
    EXPECT_EQ(sent.id, TCMMsgId::MSG_RES);
    EXPECT_EQ(reader.ReadByte(), static_cast<uint8_t>(request));
    const uint8_t result = reader.ReadByte();
    return {result, result == 1 ? 0 : reader.ReadInt()};
}

TEST_F(MasterSession, AppConnectAnswersTheServerState) {
    // The connection is opened by hand because the answer to APP_CONNECT_REQ is itself under test
    // here.
    const uint64_t conn = 900;
    Master().OnConnected(conn);
    Send(conn, Msg(TCMMsgId::APP_CONNECT_REQ,
                   [](TeskByteList& l) { l.Write(std::string(R"({"version":"1.1.10","type":1})")); }));
    auto sent = Take(conn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, TCMMsgId::APP_CONNECT_RES);
    const auto info = sent[0].Json();
    EXPECT_TRUE(IsLowerHex(info["clientId"].get<std::string>(), 32));
    // The day number follows the Thai calendar day of the master's clock, not that of the machine
    // running the test.
    EXPECT_EQ(info["serverDays"], AccountRules::ThaiDay(Now()));
    EXPECT_EQ(info["serverDownTick"], 0);
    EXPECT_EQ(info["isAllowConfig"], 1);
    EXPECT_EQ(info["isTestAd"], 1);
    EXPECT_EQ(info["adSrcFlag"], -1);
    // The directory has to know the client id from now on, since a login key is authorised for one
    // client id.
    EXPECT_TRUE(Directory().IsAwaitingLogin(info["clientId"].get<std::string>()));
    EXPECT_NE(AppConnect(), AppConnect());
}

TEST_F(MasterSession, LoginConsumesTheKeyOfThisConnection) {
    const uint32_t account = NewAccount();
    const uint64_t conn = AppConnect();
    Send(conn, Msg(TCMMsgId::ITEM_META_REQ));
    EXPECT_TRUE(Take(conn).empty()) << "requests before a login are ignored";

    SendLogin(conn, account);
    auto sent = Take(conn);
    ASSERT_EQ(sent.size(), 1u);
    auto reader = sent[0].Reader();
    // Skips the request id. The reads below must keep this order, as the reader only moves
    // forward: a successful login carries two strings around a long and then the metadata, none of
    // which Result would read.
    reader.ReadByte();
    EXPECT_EQ(reader.ReadByte(), 1);
    EXPECT_EQ(reader.ReadUTF8String(), "");
    EXPECT_EQ(reader.ReadLong(), 0);
    EXPECT_EQ(reader.ReadUTF8String(), "{}");
    EXPECT_EQ(TeskJson::Parse(reader.ReadUTF8String()), Seed()->MetadataNode());
    // A successful login ends the waiting state, which logout or being replaced by another login
    // brings back.
    EXPECT_FALSE(Directory().IsAwaitingLogin(ClientId(conn)));

    SendLogin(conn, account);  // already logged in
    sent = Take(conn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Result(sent[0], TCMMsgId::LOGIN_REQ), std::make_pair(uint8_t{2}, int32_t{131}));
}

TEST_F(MasterSession, AKeyAuthorisedForOneClientIdIsRefusedOnAnother) {
    const uint32_t account = NewAccount();
    const uint64_t owner = AppConnect();
    const uint64_t other = AppConnect();
    // The key is bound to the owner's client id, so sending it over the other connection must fail
    // even though account and key match.
    AuthoriseKey("stolen", account, owner);
    SendLoginKey(other, account, "stolen");
    auto sent = Take(other);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Result(sent[0], TCMMsgId::LOGIN_REQ), std::make_pair(uint8_t{2}, int32_t{131}));
    // The key still belongs to its connection, and is used up there.
    SendLoginKey(owner, account, "stolen");
    // Success here shows that the refused attempt on the other connection did not use the key up.
    EXPECT_EQ(Result(Take(owner)[0], TCMMsgId::LOGIN_REQ).first, 1);
    const uint64_t third = AppConnect();
    AuthoriseKey("once", account, third);
    SendLoginKey(third, account, "once");
    Take(third);
    // Logging out first matters: a connection that is still logged in refuses any login with the
    // same 131, and the last check would then say nothing about the key.
    Send(third, Msg(TCMMsgId::LOGOUT_REQ));
    Take(third);
    SendLoginKey(third, account, "once");
    EXPECT_EQ(Result(Take(third)[0], TCMMsgId::LOGIN_REQ).second, 131) << "a consumed key is dead";
}

TEST_F(MasterSession, UnknownAccountOrKeyFails) {
    const uint64_t conn = AppConnect();
    SendLogin(conn, 4242);  // authorised, but no such account
    EXPECT_EQ(Result(Take(conn)[0], TCMMsgId::LOGIN_REQ).second, 131);
    // Written by hand so that no key is authorised. The account is real, which leaves the key as
    // the only thing wrong; the answer is the same 131 as for the unknown account.
    Send(conn, Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
             l.Write(NewAccount());
             l.Write(std::string("never-issued"));
         }));
    EXPECT_EQ(Result(Take(conn)[0], TCMMsgId::LOGIN_REQ).second, 131);
}

// The newer login wins. The older connection loses its session but stays open and goes back to
// awaiting a login, so the two can displace each other in turn.
TEST_F(MasterSession, SecondLoginLogsTheFirstSessionOut) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t first = LoggedIn(account);
    const uint64_t second = LoggedIn(account);
    auto sent = Take(first);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, TCMMsgId::KICK_PLAYER);
    EXPECT_EQ(sent[0].Text(), "SID_LOGIN_ALREADY");
    EXPECT_FALSE(IsClosed(first));
    Send(first, Msg(TCMMsgId::CHA_DATA_REQ));
    EXPECT_TRUE(Take(first).empty()) << "the older connection is only app-connected now";
    EXPECT_TRUE(Directory().IsAwaitingLogin(ClientId(first)));
    Send(second, Msg(TCMMsgId::CHA_DATA_REQ));
    EXPECT_EQ(TakeIds(second), std::vector<TCMMsgId>{TCMMsgId::CHA_DATA_CONT});
    // The older connection may log in again (and then wins in turn).
    SendLogin(first, account);
    EXPECT_EQ(Result(Take(first)[0], TCMMsgId::LOGIN_REQ).first, 1);
    EXPECT_EQ(Take(second)[0].Text(), "SID_LOGIN_ALREADY");
}

TEST_F(MasterSession, BannedAccountIsKickedAndRefusedUntilTheBanEnds) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    // The same tick is expected in the refusal and in the stored account, so it is computed once,
    // before the clock moves.
    const int64_t until = Now() + 3600 * kSec;
    ASSERT_TRUE(Master().Ban(account, until));
    auto sent = Take(conn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Text(), "SID_LOGIN_BANNED");
    SendLogin(conn, account);
    sent = Take(conn);
    ASSERT_EQ(sent.size(), 1u);
    // A ban refusal is longer than other failures: after sid 134 comes the tick at which the ban
    // ends, so the fields are read one by one.
    auto reader = sent[0].Reader();
    reader.ReadByte();
    EXPECT_EQ(reader.ReadByte(), 2);
    EXPECT_EQ(reader.ReadInt(), 134);
    EXPECT_EQ(reader.ReadLong(), until);
    EXPECT_EQ(Stored(account).banEndTick, until);
    // One second past the end of the ban. No tick or unban call is needed; the next login is
    // simply accepted.
    Advance(3601 * kSec);
    SendLogin(conn, account);
    EXPECT_EQ(Result(Take(conn)[0], TCMMsgId::LOGIN_REQ).first, 1);
    // An account that does not exist cannot be banned, and the call reports it by returning false.
    EXPECT_FALSE(Master().Ban(999999, until));
}

TEST_F(MasterSession, NamingFollowsTheRules) {
    const uint32_t taken = NewAccount("Somchai");
    (void)taken;
    // Sid 130 covers names in use, compared without regard to case, and the reserved "computer".
    // 129 is for length: the empty name and one of 17 letters. 128 is for content: the @, the
    // double space and the offending word. The Thai name takes 18 bytes in UTF-8 and passes, so
    // length is not counted in bytes.
    struct Case {
        std::string name;
        uint8_t result;
        int32_t sid;
    } cases[] = {
        {"  Malee  ", 1, 0},  {"สมหญิง", 1, 0},      {"SOMCHAI", 2, 130},
        {"computer", 2, 130}, {"", 2, 129},         {"abcdefghijklmnopq", 2, 129},
        {"a@b", 2, 128},      {"big  gap", 2, 128}, {"Bitch Queen", 2, 128},
    };
    for (const auto& c : cases) {
        // A new nameless account for each case, because an account can set its name this way just
        // once.
        const uint64_t conn = LoggedIn(NewAccount());
        Send(conn, Msg(TCMMsgId::SET_NAME, [&](TeskByteList& l) { l.Write(c.name); }));
        auto sent = Take(conn);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        auto reader = sent[0].Reader();
        EXPECT_EQ(reader.ReadByte(), static_cast<uint8_t>(TCMMsgId::SET_NAME));
        EXPECT_EQ(reader.ReadByte(), c.result) << c.name;
        if (c.result == 1) {
            // The answer returns the name as stored, without the outer spaces, so the client shows
            // what the server kept.
            EXPECT_EQ(reader.ReadUTF8String(), std::string(TeskValidate::TrimWhiteSpace(c.name)));
        } else {
            EXPECT_EQ(reader.ReadInt(), c.sid) << c.name;
        }
    }
    // A second SET_NAME for an account that has a name is an error.
    const uint64_t named = LoggedIn(taken);
    Send(named, Msg(TCMMsgId::SET_NAME, [](TeskByteList& l) { l.Write(std::string("Other")); }));
    EXPECT_EQ(Result(Take(named)[0], TCMMsgId::SET_NAME).second, 2);
    EXPECT_EQ(Stored(taken).name, "Somchai");
    // Account ids are handed out in sequence, and the first case ran on the account created right
    // after taken. Creating another account in between would break this check.
    EXPECT_EQ(Store().FindAccountByName("malee"), taken + 1);
}

TEST_F(MasterSession, LogoutReturnsToAppConnected) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    Send(conn, Msg(TCMMsgId::LOGOUT_REQ));
    EXPECT_EQ(TakeIds(conn), std::vector<TCMMsgId>{TCMMsgId::LOGOUT_RES});
    EXPECT_FALSE(Master().IsOnline(account));
    Send(conn, Msg(TCMMsgId::CHA_DATA_REQ));
    EXPECT_TRUE(Take(conn).empty());
    // The connection is still app-connected after the logout, so a new key is enough and no second
    // APP_CONNECT_REQ is sent.
    SendLogin(conn, account);
    EXPECT_EQ(Result(Take(conn)[0], TCMMsgId::LOGIN_REQ).first, 1);
}

TEST_F(MasterSession, DeadlinesCloseIdleConnections) {
    Master().OnConnected(500);              // never app-connects
    const uint64_t waiting = AppConnect();  // never logs in
    const uint32_t account = NewAccount("Somchai");
    const uint64_t active = LoggedIn(account);
    // Eleven seconds is beyond the time allowed for the app-connect, but far short of the time
    // allowed for the login.
    Advance(11 * kSec);
    Master().OnTick();
    EXPECT_TRUE(IsClosed(500));
    EXPECT_FALSE(IsClosed(waiting));
    // Half an hour without a login closes; a logged-in connection has no
    // deadline (silence is the transport's time-out).
    for (int i = 0; i < 30 * 60 / 10; ++i) {
        Advance(10 * kSec);
        Master().OnTick();
        // With the 11 seconds above, waiting is 11 + 10 * (i + 1) seconds old after step i. The
        // last step checked is i = 177 at 1791 seconds; i = 178 reaches 1801, past the half hour,
        // so the final two steps are left out.
        if (i < 30 * 60 / 10 - 2) {
            ASSERT_FALSE(IsClosed(waiting)) << i;
        }
    }
    EXPECT_TRUE(IsClosed(waiting));
    EXPECT_FALSE(IsClosed(active));
    Master().OnDisconnected(active);
    EXPECT_FALSE(Master().IsOnline(account));
}

TEST_F(MasterSession, FloodingClientIsClosed) {
    const uint64_t conn = LoggedIn(NewAccount("Somchai"));
    // Moves past the second in which the login messages were sent, so they do not count towards
    // the 50 below.
    Advance(kSec);
    for (int i = 0; i < 50; ++i)
        Send(conn, Msg(TCMMsgId::PYER_ACTION, [](TeskByteList& l) { l.Write(int32_t{0}); }));
    EXPECT_FALSE(IsClosed(conn));
    Advance(kSec);
    for (int i = 0; i < 50; ++i)
        Send(conn, Msg(TCMMsgId::PYER_ACTION, [](TeskByteList& l) { l.Write(int32_t{0}); }));
    EXPECT_FALSE(IsClosed(conn)) << "50 a second is allowed";
    // The 51st frame within the same second, and the first one over the limit.
    Send(conn, Msg(TCMMsgId::PYER_ACTION, [](TeskByteList& l) { l.Write(int32_t{0}); }));
    EXPECT_TRUE(IsClosed(conn));
}

TEST_F(MasterSession, TheFloodLimitCountsFramesByTheirArrival) {
    const uint64_t conn = LoggedIn(NewAccount("Somchai"));
    const uint64_t flooder = LoggedIn(NewAccount("Malee"));
    const ByteArray action = Msg(TCMMsgId::PYER_ACTION, [](TeskByteList& l) { l.Write(int32_t{0}); });
    // 120 frames sent over four seconds, handled at one moment (a backlog).
    Advance(4 * kSec);
    // The third argument is the arrival time. The stamps run from four seconds ago in steps of a
    // thirtieth of a second, ending just before now. Counted by the moment of handling, all 120
    // would fall into one second and close the connection.
    for (int i = 0; i < 120; ++i) Master().OnData(conn, action, Now() - 4 * kSec + i * kSec / 30);
    EXPECT_FALSE(IsClosed(conn)) << "30 a second, however late they are handled";
    // 51 that arrived within one second close, also when handled later.
    for (int i = 0; i < 51; ++i) Master().OnData(flooder, action, Now() - kSec + i * kSec / 60);
    EXPECT_TRUE(IsClosed(flooder));
}

TEST_F(MasterSession, ThreeMalformedMessagesInARowClose) {
    const uint64_t conn = LoggedIn(NewAccount("Somchai"));
    // A single byte follows the message id where the offer id is expected, so the request cannot
    // be read.
    const ByteArray bad{static_cast<uint8_t>(TCMMsgId::BUY_SHOP_ITEM_REQ), 1};
    Send(conn, bad);
    Send(conn, bad);
    Send(conn, Msg(TCMMsgId::ITEM_META_REQ));  // a good one in between resets the count
    Send(conn, bad);
    Send(conn, bad);
    EXPECT_FALSE(IsClosed(conn));
    const auto ids = TakeIds(conn);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), TCMMsgId::BUY_SHOP_ITEM_RES), 4) << "each is answered";
    // The third bad message since the good one. The first two no longer count, so it takes this
    // one to close the connection.
    Send(conn, bad);
    EXPECT_TRUE(IsClosed(conn));
}

TEST_F(MasterSession, MalformedPayloadOfEveryIdLeavesTheServerServing) {
    const uint32_t account = NewAccount("Somchai");
    const std::vector<ByteArray> tails = {
        {}, {0xff, 0xff, 0xff, 0x7f, 1}, {1, 2, 3}, {0xff, 0xff, 0xff, 0xff}};
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int id = 0; id < 256; ++id) {
        // A new login for every id, since the malformed tails may have closed the previous
        // connection and each id should meet a logged-in session. No answers are checked inside
        // the loop, just that the server still works after it.
        const uint64_t conn = LoggedIn(account);
        for (const auto& tail : tails) {
            ByteArray payload{static_cast<uint8_t>(id)};
            payload.insert(payload.end(), tail.begin(), tail.end());
            Send(conn, payload);
        }
        // An empty payload lacks even the id byte, so it has to be handled before any lookup by
        // id.
        Send(conn, ByteArray{});
    }
    // A fresh client is still served in full.
    const uint64_t fresh = LoggedIn(NewAccount("Malee"));
    Send(fresh, Msg(TCMMsgId::ITEM_META_REQ));
    EXPECT_EQ(TakeIds(fresh), std::vector<TCMMsgId>{TCMMsgId::ITEM_META_CONT});
}

}  // namespace
}  // namespace master_test
