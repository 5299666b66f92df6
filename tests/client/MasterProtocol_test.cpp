/*
 * Drives a logged-in client with messages from the fake master and checks what it does with them.
 * A test pushes raw bytes, pumps the client until its scenes were given the message, then looks at
 * the client's data and at the recorded events. Player updates need the player data to be loaded,
 * while server-wide ones do not. The remaining tests cover malformed input, the answers to a login
 * and the bytes the client sends itself.
 */
#include <limits>

#include "ClientFixture.h"
#include "client/master/ClientMasterMessages.h"
#include "framework/util/TeskDateTime.h"

using namespace platform;

namespace {

using MB = TeskByteList;

// Builds a message whose whole body is one string, the form in which the JSON updates below
// travel.
ByteArray Text(uint8_t id, const std::string& text) {
    return MasterBytes::Message(id, [&](MB& l) { l.Write(text); });
}

// A logged-in client whose player data is loaded, with a skill and a quest
// catalogue.
class MasterUpdateTest : public ClientFixture {
protected:
    // The loaded flag is set by hand after the login, since player updates are not applied without
    // it. The catalogues hold skill 1001 and quest 1 only, which is what the tests rely on when
    // they send other ids. Events and messages are cleared last, so a test sees only what it
    // caused. The wait is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    ClientManager& LoggedIn() {
        ClientManager& m = StartConnected();
        m.RequestLogin("a@b.co", "pw12");
        EXPECT_TRUE(WaitEvent("login:1:"));
        m._loadData._isPlayerDataLoad = true;
        m._skillProvider.Load(TeskJson::Parse(R"([{"id":1001,"type":1,"cooldown":60,"lvs":[{"lv":1}]}])"),
                              m._itemDic);
        Quest::JsonToDic(TeskJson::Parse(R"([{"id":1,"type":1,"claimType":1,"conds":[{"id":1,"count":3}]}])"),
                         m._itemDic, m._questDic);
        events.clear();
        messages.clear();
        return m;
    }
    // Pushes and waits until the scenes were given the message.
    void PushAndWait(const ByteArray& message) {
        // Only messages after this index count. Some tests push the same id twice, and the earlier
        // copy would otherwise end the wait before the new one was handled.
        const size_t before = messages.size();
        master.Push(message);
        ASSERT_TRUE(PumpUntil([&] {
            return std::find(messages.begin() + static_cast<long>(before), messages.end(), message[0]) !=
                   messages.end();
        }));
    }
    // A whole day of margin keeps the tick on the right side of now however slowly the test runs.
    static int64_t Future() { return TeskDateTime::UtcNowTick() + TeskDateTime::TicksPerDay; }
    static int64_t Past() { return TeskDateTime::UtcNowTick() - TeskDateTime::TicksPerDay; }
};

// One client takes all updates in turn, so later steps build on the data of earlier ones. Each
// kind raises its own number after "cha:", and events are not cleared until the relation step, so
// every number checked before that is seen for the first time.
TEST_F(MasterUpdateTest, EachUpdateIsAppliedAndRaisesItsFlag) {
    ClientManager& m = LoggedIn();

    PushAndWait(Text(129, "Newname"));
    EXPECT_EQ(m._playerData._name, "Newname");
    EXPECT_TRUE(HasEvent("cha:1"));
    EXPECT_TRUE(HasEvent("popup:SID_SUCCESS:Your name has been changed to Newname."));

    ChaStats stats;
    stats._win = 3;
    PushAndWait(MasterBytes::Message(130, [&](MB& l) { l.WriteByteArray(stats.ToByteData()); }));
    EXPECT_EQ(m._playerData._stats._win, 3);
    EXPECT_TRUE(HasEvent("cha:2"));

    // Known old values, so that the listener below can tell the currency before the update (10
    // coins) from the one after it (500).
    m._playerData._ccy = Currency(10, 1);
    std::any before;
    m._onChaDataUpdate.Add([&](ChaUpdateFlag f, const std::any& obj) {
        if (f == ChaUpdateFlag::Ccy) before = obj;
    });
    PushAndWait(MasterBytes::Message(131, [&](MB& l) { l.WriteByteArray(Currency(500, 7).ToByteData()); }));
    EXPECT_EQ(m._playerData._ccy._coin, 500);
    EXPECT_EQ(m._playerData._ccy._gem, 7);
    // Checked first because any_cast throws on an empty value.
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(std::any_cast<Currency>(before)._coin, 10);

    const std::string future = std::to_string(Future()), past = std::to_string(Past());
    PushAndWait(Text(132, R"([{"id":1001,"src":1,"unit":{"type":4,"val":)" + future + "}}]"));
    EXPECT_TRUE(m._playerData._chaEffDic.count(1001));
    EXPECT_TRUE(HasEvent("cha:8"));
    // The same id with an end tick in the past takes out the entry stored a moment ago; it is not
    // merely skipped.
    PushAndWait(Text(132, R"([{"id":1001,"src":1,"unit":{"type":4,"val":)" + past + "}}]"));
    EXPECT_FALSE(m._playerData._chaEffDic.count(1001));  // expired: removed

    PushAndWait(Text(133, R"([{"id":1002,"unit":{"type":1,"val":1}},{"id":999,"unit":{"type":1,"val":1}}])"));
    EXPECT_TRUE(m._playerData._chaItemDic.count(1002));
    EXPECT_EQ(m._playerData._chaItemDic.size(), 1u);  // 999 is not in the catalogue
    EXPECT_TRUE(HasEvent("cha:16"));
    // A value of 0 removes the item, and likewise the skill further down, where 5 stores it and 0
    // takes it out again.
    PushAndWait(Text(133, R"([{"id":1002,"unit":{"type":3,"val":0}}])"));
    EXPECT_FALSE(m._playerData._chaItemDic.count(1002));

    PushAndWait(Text(134, R"([{"id":1001,"lv":1,"unit":{"type":3,"val":5},"endCdTick":0}])"));
    ASSERT_TRUE(m._playerData._chaSkillDic.count(1001));
    EXPECT_TRUE(HasEvent("cha:32"));
    PushAndWait(Text(134, R"([{"id":1001,"lv":1,"unit":{"type":3,"val":0},"endCdTick":0}])"));
    EXPECT_FALSE(m._playerData._chaSkillDic.count(1001));

    // Quest 1 is in the catalogue that LoggedIn() loaded and 77 is not, so one entry remains.
    PushAndWait(
        Text(135, R"([{"id":1,"conds":[{"id":1,"count":2}],"isClaim":0},{"id":77,"conds":[],"isClaim":0}])"));
    ASSERT_TRUE(m._playerData._chaQuestDic.count(1));
    EXPECT_EQ(m._playerData._chaQuestDic.size(), 1u);
    EXPECT_TRUE(HasEvent("cha:128"));
    PushAndWait(Text(135, "[]"));
    EXPECT_TRUE(m._playerData._chaQuestDic.count(1));  // never removed

    PushAndWait(Text(136, R"({"id":5,"name":"Friend","relation":3,"status":1})"));
    ASSERT_TRUE(m._playerData._chaRelaDic.count(5));
    EXPECT_TRUE(HasEvent("cha:64"));
    // Cleared because the relation event was just raised; the check that it is absent would fail
    // otherwise.
    events.clear();
    PushAndWait(Text(136, R"([1,2])"));  // not an object: ignored
    EXPECT_FALSE(HasEvent("cha:64"));

    // The body is a 32-bit player id and a status byte; 3 is read as Busy. The relation stored
    // with status 1 above therefore changes, which raises the event again.
    PushAndWait(MasterBytes::Message(138, [&](MB& l) {
        l.Write(uint32_t{5});
        l.Write(uint8_t{3});
    }));
    EXPECT_EQ(m._playerData._chaRelaDic.at(5)._status, ActiveStatus::Busy);
    EXPECT_TRUE(HasEvent("cha:64"));
    events.clear();
    for (uint32_t id : {5u, 6u}) {  // same status again, then someone not related
        PushAndWait(MasterBytes::Message(138, [&](MB& l) {
            l.Write(id);
            l.Write(uint8_t{3});
        }));
    }
    EXPECT_FALSE(HasEvent("cha:64"));
    EXPECT_FALSE(m._playerData._chaRelaDic.count(6));
}

// A length of 0 where a record should follow means that no record was sent. The old 10 coins stay
// and no event is raised.
TEST_F(MasterUpdateTest, AbsentRecordsAreIgnored) {
    ClientManager& m = LoggedIn();
    m._playerData._ccy = Currency(10, 1);
    PushAndWait(MasterBytes::Message(131, [&](MB& l) { l.Write(int32_t{0}); }));
    PushAndWait(MasterBytes::Message(130, [&](MB& l) { l.Write(int32_t{0}); }));
    EXPECT_EQ(m._playerData._ccy._coin, 10);
    EXPECT_TRUE(events.empty());
}

// The update is dropped as data but still handed to the scenes: 131 is in messages while the coins
// stay at 10.
TEST_F(MasterUpdateTest, PlayerUpdatesBeforeThePlayerDataIsLoadedOnlyReachTheScenes) {
    ClientManager& m = LoggedIn();
    m._loadData._isPlayerDataLoad = false;
    m._playerData._ccy = Currency(10, 1);
    PushAndWait(MasterBytes::Message(131, [&](MB& l) { l.WriteByteArray(Currency(500, 7).ToByteData()); }));
    EXPECT_EQ(m._playerData._ccy._coin, 10);
    EXPECT_EQ(messages, std::vector<int>{131});
    EXPECT_TRUE(events.empty());
}

TEST_F(MasterUpdateTest, ServerWideUpdatesApplyAlways) {
    ClientManager& m = LoggedIn();
    m._loadData._isPlayerDataLoad = false;
    PushAndWait(MasterBytes::Message(128, [&](MB& l) { l.Write(int32_t{20500}); }));
    EXPECT_EQ(m._serverDays, 20500);
    PushAndWait(MasterBytes::Message(143, [&](MB& l) { l.Write(int64_t{123456789}); }));
    EXPECT_EQ(m._serverDownTick, 123456789);
    EXPECT_TRUE(HasEvent("server:2"));
    PushAndWait(Text(144, R"({"en":"Maintenance at noon","th":"x"})"));
    ASSERT_TRUE(m._srvMsgNode);
    EXPECT_EQ((*m._srvMsgNode)["en"], "Maintenance at noon");
    EXPECT_TRUE(HasEvent("server:3"));
}

TEST_F(MasterUpdateTest, MalformedMessagesAreDroppedAndTheConnectionStays) {
    ClientManager& m = LoggedIn();
    const std::vector<ByteArray> bad = {
        MasterBytes::Message(132, [&](MB& l) { l.Write(int32_t{1000}); }),  // string longer than the data
        Text(133, "not json"), MasterBytes::Message(138, [&](MB& l) { l.Write(uint8_t{1}); }),  // cut short
        MasterBytes::Message(131, [&](MB& l) { l.Write(int32_t{3}); }),  // record longer than the data
    };
    for (const ByteArray& message : bad) master.Push(message);
    // Nothing is expected to happen, so there is no condition to wait for and the client is pumped
    // for a fixed time.
    PumpFor(200);
    EXPECT_TRUE(events.empty());
    // Arrays of the wrong things: applied as far as they read, never a crash.
    for (uint8_t id : {132, 133, 134, 135}) {
        // Each element breaks a different expectation: a number, a string, null and an array where
        // objects belong, then objects whose fields have the wrong type or a negative id.
        master.Push(Text(id, R"([1,"x",null,[],{"id":"abc","unit":7},{"id":-1,"lv":"z","conds":"bad"}])"));
        master.Push(Text(id, "{}"));
    }
    master.Push(Text(136, R"({"id":[1],"name":5,"relation":"x"})"));
    // A valid message closes the series. The connection delivers in order, so its arrival shows
    // that the client got through everything before it.
    PushAndWait(MasterBytes::Message(128, [&](MB& l) { l.Write(int32_t{7}); }));
    EXPECT_EQ(m._serverDays, 7);
    EXPECT_EQ(m._connectState, ConnectState::Connected);
}

// The answer is a function, so its bytes are built when the login request arrives; expected is the
// complete event text.
struct LoginResultCase {
    const char* name;
    std::function<ByteArray()> answer;
    std::string expected;
};

TEST_F(MasterUpdateTest, LoginResultsCarryTheTranslatedReason) {
    ClientManager& m = StartConnected();  // loads the language table
    // Ban ends are counted from this moment and shown in days, rounded up: 30 hours are 1.25 days
    // and give 2, while 20 hours give 1 with the singular word. An end in the past adds no day
    // count.
    const int64_t now = TeskDateTime::UtcNowTick();
    const std::string banned = TeskLang::Translate(TeskSid::LoginBanned);
    const LoginResultCase cases[] = {
        {"refused", [] { return MasterBytes::LoginFail(131); },
         "login:2:" + TeskLang::Translate(TeskSid::LoginFail)},
        {"ban of 30 hours",
         [now] { return MasterBytes::LoginFail(134, now + 30 * TeskDateTime::TicksPerHour); },
         "login:2:" + banned + " (2 " + TeskLang::Translate("SID_DAYS") + ")"},
        {"ban of 20 hours",
         [now] { return MasterBytes::LoginFail(134, now + 20 * TeskDateTime::TicksPerHour); },
         "login:2:" + banned + " (1 " + TeskLang::Translate("SID_DAY") + ")"},
        {"ban that has ended",
         [now] { return MasterBytes::LoginFail(134, now - TeskDateTime::TicksPerHour); },
         "login:2:" + banned},
        // Found by fuzz_master_handlers: the end tick minus now overflowed.
        {"ban that ended at the earliest tick",
         [] { return MasterBytes::LoginFail(134, std::numeric_limits<int64_t>::min()); },
         "login:2:" + banned},
        // Cut short: the login screen is released with the general error.
        {"unreadable", [] { return MasterBytes::Message(146, [](MB& l) { l.Write(uint8_t{20}); }); },
         "login:2:" + TeskLang::Translate("SID_ERROR")},
    };
    for (const auto& c : cases) {
        master.SetLoginAnswer([&c](uint32_t, const std::string&) { return c.answer(); });
        // The same client logs in again for each case, so the events must be empty for front() to
        // be the result of this one.
        events.clear();
        m.RequestLogin("a@b.co", "pw12");
        ASSERT_TRUE(PumpUntil([&] { return !events.empty(); })) << c.name;
        EXPECT_EQ(events.front(), c.expected) << c.name;
    }
    EXPECT_TRUE(WaitWeb("/ErrorReport.php"));
    // The first report must start with the handler's name; rfind from position 0 tests for a
    // prefix.
    EXPECT_EQ(web.RequestsTo("/ErrorReport.php").at(0).body.rfind("[HandleLoginReqRes]", 0), 0u);
}

TEST_F(MasterUpdateTest, ActiveStatusIsSentOnlyWhenItChanges) {
    ClientManager& m = LoggedIn();
    m.SetActiveStatus(ActiveStatus::Busy);
    m.SetActiveStatus(ActiveStatus::Busy);
    m.SetActiveStatus(ActiveStatus::Online);
    ASSERT_TRUE(WaitMaster(137, 2));
    // Two messages have arrived by now; the extra time lets a third one show up if the repeated
    // Busy had been sent after all.
    PumpFor(100);
    auto sent = master.ReceivedWithId(137);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (ByteArray{137, 3}));
    EXPECT_EQ(sent[1], (ByteArray{137, 1}));
}

TEST_F(MasterUpdateTest, LogoutRequestAndViewAdActionAreComposed) {
    ClientManager& m = LoggedIn();
    m.SendGameLogout();
    m.SendViewAd(TeskAdType::Video, TeskAdId::AdNetVideo);
    ASSERT_TRUE(WaitMaster(139));
    ASSERT_TRUE(WaitMaster(21));
    // With braces this is one byte of value 21: the logout request is its id and nothing more.
    EXPECT_EQ(master.ReceivedWithId(21).at(0), ByteArray{21});
    EXPECT_EQ(master.ReceivedWithId(139).at(0), (ByteArray{139, 1, 0, 0, 0, 2, 1}));
}

// An id without a name is shown as its decimal number.
TEST(TCMMsgIdTest, NamesIdsAndFallsBackToTheNumber) {
    EXPECT_EQ(TCMMsgIdText(146), "MSG_RES");
    EXPECT_EQ(TCMMsgIdText(2), "APP_CONNECT_RES");
    EXPECT_EQ(TCMMsgIdText(41), "41");
}

}  // namespace
