// Grants, quest steps and the daily reset on one account in memory.
#include <gtest/gtest.h>

#include "framework/util/TeskDateTime.h"
#include "server/master/account/AccountRules.h"
#include "server/master/catalogue/MasterCatalogue.h"

namespace {

constexpr int64_t kSec = TeskDateTime::TicksPerSecond;
constexpr int64_t kDay = TeskDateTime::TicksPerDay;

// The local static loads the content directory on the first call and hands the same catalogue to
// each test. It is shared as const, so tests change their own AccountRecord and not the catalogue.
std::shared_ptr<const MasterCatalogue> Seed() {
    static auto catalogue = MasterCatalogue::LoadFromDir(THAICHESS_CONTENT_DIR);
    return catalogue;
}

// A fixed noon UTC instead of the real clock, so expected end dates can be compared exactly.
const int64_t kNow = TeskDateTime::ToTick(TeskDateTime::FromParts(2026, 3, 1, 12));

// Checks how a grant combines with what is already held. With thirty days granted, a date ending
// at kNow + 1 day moves to kNow + 31 days, while one that ended yesterday counts from kNow and
// gives kNow + 30 days.
TEST(AccountRulesGrant, AddGrantFollowsTheUnitRules) {
    const Unit date(UnitType::Date, kNow + kDay);
    const Unit expired(UnitType::Date, kNow - kDay);
    // Durations are held in seconds, here 2,592,000, but Date units hold ticks, so AddGrant has to
    // convert before adding.
    const Unit thirtyDays(UnitType::Second, 30 * 86400);
    struct Case {
        const char* what;
        std::optional<Unit> holding;
        Unit grant;
        Unit expected;
    } cases[] = {
        {"duration with no holding becomes a date", std::nullopt, thirtyDays,
         Unit(UnitType::Date, kNow + 30 * kDay)},
        {"duration extends a running date", date, thirtyDays, Unit(UnitType::Date, kNow + 31 * kDay)},
        {"duration onto an expired date starts now", expired, thirtyDays,
         Unit(UnitType::Date, kNow + 30 * kDay)},
        {"numbers add up", Unit(UnitType::Number, 2), Unit(UnitType::Number, 1), Unit(UnitType::Number, 3)},
        {"used-up number starts again", Unit(UnitType::Number, 0), Unit(UnitType::Number, 1),
         Unit(UnitType::Number, 1)},
        {"permanent absorbs", Unit(UnitType::Permanent, 1), thirtyDays, Unit(UnitType::Permanent, 1)},
        {"permanent carries val 1", std::nullopt, Unit(UnitType::Permanent, 0), Unit(UnitType::Permanent, 1)},
        {"permanent replaces a date it cannot be added to", date, Unit(UnitType::Permanent, 1),
         Unit(UnitType::Permanent, 1)},
    };
    for (const auto& c : cases) {
        // No holding is passed as a null pointer, which is a different case from holding a unit
        // that is expired or used up.
        EXPECT_EQ(AccountRules::AddGrant(c.holding ? &*c.holding : nullptr, c.grant, kNow), c.expected)
            << c.what;
    }
}

TEST(AccountRulesGrant, ObtainGrantsCurrencyItemsAndEffects) {
    const auto cat = Seed();
    AccountRecord account = AccountRecord::CreateNew(*cat, UserType::Guest, 1);
    // One AccountChange goes through all three grants and gathers their effects, which is why it
    // ends with six items.
    AccountChange change;
    AccountRules::GrantObtain(account, change, cat->shopItems.at(14)->_obtain, kNow);
    AccountRules::GrantObtain(account, change, cat->shopItems.at(1)->_obtain, kNow);
    AccountRules::GrantObtain(account, change, cat->shopItems.at(5)->_obtain, kNow);
    EXPECT_EQ(change.items.size(), 6u);
    EXPECT_EQ(account.items.at(1111)._unit, Unit(UnitType::Date, kNow + 30 * kDay));
    EXPECT_EQ(account.effects.at(1001)._unit, Unit(UnitType::Date, kNow + 30 * kDay));
    // A new account starts with 1000 coins, so the three offers added 5000. The second currency is
    // still at its starting 10.
    EXPECT_EQ(account.ccy, Currency(6000, 10));
    // The change carries the resulting balance, not the amount that was added.
    EXPECT_EQ(change.ccy, account.ccy);
}

// The same offer is asked about before and after it is granted, so the answer must depend on what
// the account holds and not only on the kind of offer.
TEST(AccountRulesGrant, PermanentAndHeldIsNotSoldTwice) {
    const auto cat = Seed();
    AccountRecord account = AccountRecord::CreateNew(*cat, UserType::Guest, 1);
    const auto& jade = cat->shopItems.at(13)->_obtain;
    EXPECT_FALSE(AccountRules::IsPermanentAndHeld(account, jade, kNow));
    AccountChange change;
    AccountRules::GrantObtain(account, change, jade, kNow);
    EXPECT_TRUE(AccountRules::IsPermanentAndHeld(account, jade, kNow));
    // Timed and consumable offers are sold again; so is currency.
    AccountRules::GrantObtain(account, change, cat->shopItems.at(23)->_obtain, kNow);
    // This offer was granted just above and still does not count, because its contents are not
    // permanent.
    EXPECT_FALSE(AccountRules::IsPermanentAndHeld(account, cat->shopItems.at(23)->_obtain, kNow));
    EXPECT_FALSE(AccountRules::IsPermanentAndHeld(account, cat->shopItems.at(4)->_obtain, kNow));
}

// Thai time is seven hours ahead of UTC, so 17:00 UTC is midnight there. The two ticks are one
// second apart and must fall on consecutive days.
TEST(AccountRulesDay, ThaiDayTurnsAtSeventeenUtc) {
    const int64_t before = TeskDateTime::ToTick(TeskDateTime::FromParts(2026, 3, 1, 16, 59, 59));
    const int64_t after = TeskDateTime::ToTick(TeskDateTime::FromParts(2026, 3, 1, 17, 0, 0));
    EXPECT_EQ(AccountRules::ThaiDay(after), AccountRules::ThaiDay(before) + 1);
    const int64_t unixSec = TeskDateTime::TickToUnixSec(after);
    // 25200 is 7 * 3600 seconds. Shifting before dividing by 86400 moves the day boundary; the
    // Unix epoch gives 25200 / 86400 = 0, so it lies in day 0.
    EXPECT_EQ(AccountRules::ThaiDay(after), (unixSec + 25200) / 86400);
    EXPECT_EQ(AccountRules::ThaiDay(TeskDateTime::UnixEpochTick), 0);
}

TEST(AccountRulesQuests, StepsStopAtTheTargetAndPerDoPaysAtOnce) {
    const auto cat = Seed();
    AccountRecord account = AccountRecord::CreateNew(*cat, UserType::Guest, 1);
    AccountChange change;
    // Four steps exceed the targets 1 and 3 but not 10, so one run shows both counts that stop and
    // a count that goes on.
    for (int i = 0; i < 4; ++i)
        AccountRules::AddQuestStep(account, change, ConditionId::PlayMatchTilEnd, kNow);
    EXPECT_EQ(account.quests.at(2).GetCount(0), 1);  // target 1
    EXPECT_EQ(account.quests.at(3).GetCount(0), 3);  // target 3
    EXPECT_EQ(account.quests.at(5).GetCount(0), 4);  // target 10
    EXPECT_EQ(account.quests.at(4).GetCount(0), 0);  // PerDo: paid and restarted each time
    // The PerDo quest pays 10 coins at each step, so the starting 1000 becomes 1040 without a
    // claim.
    EXPECT_EQ(account.ccy._coin, 1000 + 4 * 10);
    EXPECT_EQ(account.quests.at(1).GetCount(0), 0);  // counts Online only
    // Reaching the target does not claim the quest; the flag is separate from the count.
    EXPECT_FALSE(account.quests.at(2).IsClaimed());
}

TEST(AccountRulesQuests, DailyResetClearsDailyQuestsAndSkills) {
    const auto cat = Seed();
    AccountRecord account = AccountRecord::CreateNew(*cat, UserType::Guest, 1);
    AccountChange change;
    for (int i = 0; i < 3; ++i)
        AccountRules::AddQuestStep(account, change, ConditionId::PlayMatchTilEnd, kNow);
    // Puts the account in the state of a used day: a claimed quest, a skill with no uses left and
    // a running cooldown, and no match coins. A reset that skipped one of these would leave its
    // old value behind.
    account.quests.at(2)._isClaim = true;
    account.skills.at(1001)._unit = Unit(UnitType::Number, 0);
    account.skills.at(1001)._endCdTick = kNow + 300 * kSec;
    account.matchCoinsLeft = 0;
    // A separate change, so the sizes checked below count only what the reset touched and not the
    // quest steps above.
    AccountChange reset;
    // The 9 ends up in lastResetDay, the 5 as the uses of the skill and the 200 in matchCoinsLeft.
    AccountRules::DailyReset(account, reset, *cat, 9, 5, 200);
    EXPECT_EQ(account.quests.at(2).GetCount(0), 0);
    EXPECT_FALSE(account.quests.at(2).IsClaimed());
    EXPECT_EQ(account.quests.at(5).GetCount(0), 3);  // Active quests keep their progress
    EXPECT_EQ(account.skills.at(1001)._unit, Unit(UnitType::Number, 5));
    EXPECT_EQ(account.skills.at(1001)._endCdTick, 0);
    EXPECT_EQ(account.matchCoinsLeft, 200);
    EXPECT_EQ(account.lastResetDay, 9);
    // The Active quest 5 is not reported, because the reset leaves its progress of 3 alone.
    EXPECT_EQ(reset.quests.size(), 4u);
    EXPECT_EQ(reset.skills.size(), 1u);
}

}  // namespace
