// Quest claims, the coin-video skill, and the daily reset at Thai midnight.
#include "MasterHarness.h"

namespace master_test {
namespace {

class MasterQuestSkill : public MasterHarness {
protected:
    // Returns everything waiting for the connection after the claim, so messages left over from an
    // earlier step would show up in the result as well.
    std::vector<Sent> Claim(uint64_t conn, uint32_t quest) {
        Send(conn, IdMsg(TCMMsgId::CHA_QUEST_CLAIM_REQ, quest));
        return Take(conn);
    }
    std::vector<Sent> UseSkill(uint64_t conn) {
        Send(conn, IdMsg(TCMMsgId::USE_SKILL, 1001));
        return Take(conn);
    }
    // Reduces the messages to their ids, so that a single comparison checks their number, kind and
    // order.
    static std::vector<TCMMsgId> Ids(const std::vector<Sent>& sent) {
        std::vector<TCMMsgId> ids;
        for (const auto& s : sent) ids.push_back(s.id);
        return ids;
    }
    // The tests assert the message ids before calling this, so it gets only a CHA_CCY_UPDATE,
    // whose payload starts with the currency.
    static Currency CcyOf(const Sent& sent) {
        auto reader = sent.Reader();
        return *Currency::CreateFromByteData(reader);
    }
    // Ticks until the next Thai midnight (17:00 UTC).
    int64_t UntilThaiMidnight() const {
        // Goes from ticks to a date and back, and returns the difference. At 16:00 UTC, for
        // example, the result is one hour in ticks.
        return TeskDateTime::ToTick(TeskDateTime::GetThaiNextMidNightDt(TeskDateTime::FromTick(Now()))) -
               Now();
    }
};

TEST_F(MasterQuestSkill, CompleteQuestPaysOnce) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    auto sent = Claim(conn, 1);  // Online: counted at the first login of the day
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_CCY_UPDATE, TCMMsgId::CHA_QUEST_UPDATE,
                                                TCMMsgId::CHA_QUEST_CLAIM_RES}));
    // The quest pays 50 coins on top of the starting 1000 and leaves the 10 gems alone.
    EXPECT_EQ(CcyOf(sent[0]), Currency(1050, 10));
    EXPECT_EQ(sent[1].Json()[0], TeskJson::Parse(R"({"id":1,"conds":[{"id":1,"count":1}],"isClaim":1})"));
    EXPECT_EQ(sent[2].Reader().ReadByte(), 1);
    EXPECT_TRUE(Stored(account).quests.at(1).IsClaimed());

    const std::pair<uint32_t, const char*> refused[] = {{1, "claimed already"},
                                                        {2, "not complete"},
                                                        {4, "PerDo pays by itself"},
                                                        {5, "Active is not listed"},
                                                        {77, "unknown"}};
    // A refusal consists of the result message alone, with code 2. No currency or quest update may
    // come with it, and the balance checked after the loop is still 1050.
    for (const auto& [quest, why] : refused) {
        sent = Claim(conn, quest);
        ASSERT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::CHA_QUEST_CLAIM_RES}) << why;
        EXPECT_EQ(sent[0].Reader().ReadByte(), 2) << why;
    }
    EXPECT_EQ(Stored(account).ccy, Currency(1050, 10));
}

TEST_F(MasterQuestSkill, CoinVideoToItsDailyLimitAndCooldown) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    // Each use pays 50 coins and takes one of the five uses: the first leaves 1050 coins and 4
    // uses, the fifth 1250 coins and none.
    for (int use = 1; use <= 5; ++use) {
        auto sent = UseSkill(conn);
        ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::CHA_CCY_UPDATE, TCMMsgId::CHA_SKILL_UPDATE}))
            << use;
        EXPECT_EQ(CcyOf(sent[0])._coin, 1000 + 50 * use);
        const auto skill = sent[1].Json()[0];
        EXPECT_EQ(skill["unit"]["val"], 5 - use);
        // The cooldown ends 300 s after the use. An exact comparison works because the test's
        // clock stands still between the request and this line.
        EXPECT_EQ(skill["endCdTick"], Now() + 300 * kSec);
        // Within the cooldown: refused, the holding answered unchanged.
        sent = UseSkill(conn);
        ASSERT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::CHA_SKILL_UPDATE});
        EXPECT_EQ(sent[0].Json()[0], skill);
        // Two seconds of leeway for the client's clock.
        Advance(298 * kSec);
    }
    // The loop has already advanced 298 s after the fifth use, which was enough for the earlier
    // ones, so only the used-up daily count can be the cause of this refusal.
    auto sent = UseSkill(conn);
    ASSERT_EQ(Ids(sent), std::vector<TCMMsgId>{TCMMsgId::CHA_SKILL_UPDATE}) << "no use left today";
    EXPECT_EQ(sent[0].Json()[0]["unit"]["val"], 0);
    EXPECT_EQ(Stored(account).ccy._coin, 1250);
    EXPECT_EQ(Stored(account).skills.at(1001)._unit, Unit(UnitType::Number, 0));
}

TEST_F(MasterQuestSkill, ThaiMidnightResetsLoggedInPlayers) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    // The claim and the skill use give the reset something to undo: a claimed quest, a spent use
    // and a running cooldown.
    Claim(conn, 1);
    UseSkill(conn);
    const int32_t day = AccountRules::ThaiDay(Now());
    // Stops one second short of midnight, so the two OnTick calls fall on either side of it and
    // the first must send nothing.
    Advance(UntilThaiMidnight() - kSec);
    const uint64_t idle = AppConnect();  // app-connected, not logged in
    Master().OnTick();
    EXPECT_TRUE(Take(conn).empty()) << "not yet";
    Advance(kSec);
    Master().OnTick();
    auto sent = Take(conn);
    // The date comes first, then the records reset for it. The connection that is not logged in
    // gets the date alone, as checked below.
    ASSERT_EQ(Ids(sent), (std::vector<TCMMsgId>{TCMMsgId::DATE_UPDATE, TCMMsgId::CHA_SKILL_UPDATE,
                                                TCMMsgId::CHA_QUEST_UPDATE}));
    EXPECT_EQ(sent[0].Reader().ReadInt(), day + 1);
    EXPECT_EQ(sent[1].Json()[0]["unit"]["val"], 5);
    EXPECT_EQ(sent[1].Json()[0]["endCdTick"], 0);
    const auto quests = sent[2].Json();
    // A new account lists five quests; the one that is not reset daily is left out of this update.
    ASSERT_EQ(quests.size(), 4u) << "DailyReset quests only";
    EXPECT_EQ(quests[0], TeskJson::Parse(R"({"id":1,"conds":[{"id":1,"count":1}],"isClaim":0})"))
        << "the online player counts again at once";
    EXPECT_EQ(Ids(Take(idle)), std::vector<TCMMsgId>{TCMMsgId::DATE_UPDATE});
    EXPECT_EQ(Stored(account).lastResetDay, day + 1);
    // An accepted claim gives three messages and a refused one only the result, so the count is
    // enough to tell them apart.
    EXPECT_EQ(Ids(Claim(conn, 1)).size(), 3u) << "claimable again";
}

TEST_F(MasterQuestSkill, OfflineAccountIsResetAtItsNextLogin) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    Claim(conn, 1);
    // After the logout the account is offline when the day changes, so the tick an hour past
    // midnight must leave its record as it was.
    Send(conn, Msg(TCMMsgId::LOGOUT_REQ));
    Advance(UntilThaiMidnight() + 3600 * kSec);
    Master().OnTick();
    EXPECT_TRUE(Stored(account).quests.at(1).IsClaimed()) << "not logged in: untouched";
    LoggedIn(account);
    const auto stored = Stored(account);
    // The login first clears the claim of the old day and then counts the Online quest for the new
    // one, hence a count of 1 that is not yet claimed.
    EXPECT_FALSE(stored.quests.at(1).IsClaimed());
    EXPECT_EQ(stored.quests.at(1).GetCount(0), 1);
    EXPECT_EQ(stored.lastResetDay, AccountRules::ThaiDay(Now()));
}

TEST_F(MasterQuestSkill, RolloverHookRunsTheSameStepsAtOnce) {
    const uint32_t account = NewAccount("Somchai");
    const uint64_t conn = LoggedIn(account);
    UseSkill(conn);
    // The clock has not moved, so the reset here comes from the call and not from a change of day.
    // It brings the skill from 4 uses back to 5.
    Master().RunDailyReset();
    const auto ids = Ids(Take(conn));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), TCMMsgId::DATE_UPDATE);
    EXPECT_EQ(Stored(account).skills.at(1001)._unit, Unit(UnitType::Number, 5));
}

}  // namespace
}  // namespace master_test
