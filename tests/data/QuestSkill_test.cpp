/*
 * Checks quest progress, skill levels and the use of skills. A quest holds the targets, and a
 * ChaQuest points to that quest and keeps its own counts, which are compared by position. Skills
 * are loaded from JSON into a provider that keeps a list of levels for each id; SkillUnit and
 * ChaSkill then look up their skill there. Expected skills are compared by pointer, because the
 * holders must share the provider's objects.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/quests/Quest.h"
#include "data/quests/SkillProvider.h"
#include "data/quests/SkillUnit.h"

using namespace datatest;

namespace {

// Builds a quest with the fixed id 3, which the JSON cases and the string id below rely on.
// Condition ids count from 1, so targets {5, 1} become conditions 1 and 2.
std::shared_ptr<const Quest> QuestWithTargets(std::vector<int32_t> targets) {
    auto quest = std::make_shared<Quest>();
    quest->_id = 3;
    for (size_t i = 0; i < targets.size(); ++i)
        quest->_conds.emplace_back(static_cast<uint32_t>(i + 1), targets[i]);
    return quest;
}

// A target is met when the count is equal or greater, so 7 meets 3. A missing count is taken as 0,
// which fails a target of 1 but meets a target of 0, and counts beyond the targets are ignored.
TEST(QuestCompletion, EveryTargetMustBeReached) {
    const struct {
        const char* name;
        std::vector<int32_t> targets;
        std::vector<int32_t> counts;
        bool complete;
    } cases[] = {
        {"reached", {3}, {3}, true},
        {"short", {3}, {2}, false},
        {"no targets", {}, {}, true},
        {"beyond the target", {3}, {7}, true},
        {"second short", {3, 1}, {3, 0}, false},
        {"missing counts are 0", {3, 1}, {3}, false},
        {"missing count with target 0", {3, 0}, {3}, true},
        {"extra counts ignored", {1}, {1, 0}, true},
    };
    for (const auto& c : cases) {
        ChaQuest progress;
        progress._quest = QuestWithTargets(c.targets);
        // The id 0 matches no condition of the quest, so these cases pass only if counts and
        // targets are paired by position and not by id.
        for (int32_t count : c.counts) progress._conds.emplace_back(0, count);
        EXPECT_EQ(progress.IsChaQuestComplete(), c.complete) << c.name;
    }
}

TEST(QuestCompletion, ConditionIndexOutsideTheQuestIsNotComplete) {
    // With a target of 0 the single condition is met from the start, so the two false answers
    // below come from the index alone.
    ChaQuest progress = ChaQuest::CreateFromQuest(QuestWithTargets({0}));
    EXPECT_TRUE(progress.IsCondComplete(0));
    EXPECT_FALSE(progress.IsCondComplete(1));
    EXPECT_FALSE(progress.IsCondComplete(-1));
    // Progress without a quest is not complete, unlike a quest without targets, which is.
    EXPECT_FALSE(ChaQuest().IsChaQuestComplete());
}

TEST(QuestProgress, CreateFromQuestStartsAtZero) {
    const auto quest = QuestWithTargets({5, 1});
    const ChaQuest progress = ChaQuest::CreateFromQuest(quest);
    ASSERT_EQ(progress._conds.size(), 2u);
    // The condition ids are taken over, but the counts start at 0 and not at the targets. The
    // quest is shared by pointer, so its targets of 5 and 1 must stay untouched.
    EXPECT_EQ(progress._conds[0], Condition(1, 0));
    EXPECT_EQ(progress._conds[1], Condition(2, 0));
    EXPECT_FALSE(progress.IsClaimed());
    EXPECT_EQ(quest->_conds[0]._count, 5);
    EXPECT_EQ(quest->_conds[1]._count, 1);
    EXPECT_EQ(progress._quest.get(), quest.get());
}

// The flag is read as a number, also from text, and anything but 0 means claimed. A missing member
// or text that is no number counts as 0.
TEST(QuestProgress, AnyNonZeroIsClaimReadsAsClaimed) {
    QuestDic quests{{3, QuestWithTargets({1})}};
    const struct {
        const char* json;
        bool claimed;
    } cases[] = {
        {R"({"id":3,"isClaim":2})", true},
        {R"({"id":3,"isClaim":1})", true},
        {R"({"id":3,"isClaim":"1"})", true},
        {R"({"id":3,"isClaim":0})", false},
        {R"({"id":3})", false},
        {R"({"id":3,"isClaim":"x"})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChaQuest::CreateFromJson(Json(c.json), quests)->IsClaimed(), c.claimed) << c.json;
    // Progress cannot exist without its quest, so an id that is not in the dictionary gives no
    // object.
    EXPECT_FALSE(ChaQuest::CreateFromJson(Json(R"({"id":4})"), quests).has_value());
}

TEST(QuestStrings, UseTheirIds) {
    EXPECT_EQ(QuestWithTargets({})->GetSid(), "Q_3");
    Skill skill;
    skill._id = 1001;
    EXPECT_EQ(skill.GetSid(), "SK_1001");
}

// Skill 1001 has a second level that overrides the cooldown, 1002 has no levels, and 1003 has a
// level whose members are no numbers.
class SkillFixture : public ::testing::Test {
protected:
    TeskManualClock clock = ClockAt(NOW);
    SkillProvider provider;

    void SetUp() override {
        provider.Load(Json(R"([
            {"id":1001,"type":1,"cooldown":600,"obtain":{"ccy":{"coin":10}},
             "lvs":[{"lv":1},{"lv":2,"cooldown":300}]},
            {"id":1002,"lvs":[]},
            {"id":1003,"cooldown":5,"lvs":[{"lv":"x","cooldown":"y"}]}
        ])"),
                      Catalogue(), clock);
    }
};

// Each level starts as a copy of the skill around it and replaces only what it states: level 1
// keeps the cooldown of 600, level 2 sets 300 and still inherits the type. The obtain object is
// shared between the levels and not copied.
TEST_F(SkillFixture, LevelsCopyTheBaseAndOverrideWhatTheyGive) {
    ASSERT_EQ(provider.skillsDic.at(1001).size(), 2u);
    const auto& levels = provider.skillsDic.at(1001);
    EXPECT_EQ(levels[0]->_cooldown, 600);
    EXPECT_EQ(levels[1]->_cooldown, 300);
    EXPECT_EQ(levels[1]->_lv, 2);
    EXPECT_EQ(levels[1]->_type, SkillType::DailyReset);
    EXPECT_EQ(levels[0]->_obtain.get(), levels[1]->_obtain.get());
    // A present member that does not parse sets 0.
    EXPECT_EQ(provider.skillsDic.at(1003)[0]->_lv, 0);
    EXPECT_EQ(provider.skillsDic.at(1003)[0]->_cooldown, 0);
}

// Level n is the entry at index n - 1, whatever its _lv says. A level outside the list, such as 5,
// 0 or -1, falls back to the first one; null comes back only for an unknown id or a skill without
// levels.
TEST_F(SkillFixture, ResolveSkillPicksTheLevelByPosition) {
    const auto& levels = provider.skillsDic.at(1001);
    const struct {
        uint32_t id;
        int32_t lv;
        const Skill* expected;
    } cases[] = {
        {1001, 1, levels[0].get()}, {1001, 2, levels[1].get()},  {1001, 5, levels[0].get()},
        {1001, 0, levels[0].get()}, {1001, -1, levels[0].get()}, {0, 1, nullptr},
        {999, 1, nullptr},          {1002, 1, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(provider.ResolveSkill(c.id, c.lv).get(), c.expected) << c.id << "/" << c.lv;
}

TEST_F(SkillFixture, ClearEmptiesTheProviderAndANonArrayLoadsNothing) {
    // The provider is emptied first so that the second check shows that an object in place of an
    // array adds nothing.
    provider.Clear();
    EXPECT_TRUE(provider.skillsDic.empty());
    provider.Load(Json(R"({"id":1001})"), Catalogue(), clock);
    EXPECT_TRUE(provider.skillsDic.empty());
}

TEST_F(SkillFixture, SkillUnitResolvesTheFirstLevel) {
    const auto skillUnit =
        SkillUnit::CreateFromJson(Json(R"({"id":1001,"unit":{"type":3,"val":2}})"), provider);
    ASSERT_TRUE(skillUnit);
    EXPECT_EQ(skillUnit->_skill.get(), provider.skillsDic.at(1001)[0].get());
    EXPECT_EQ(skillUnit->_unit, Unit(UnitType::Number, 2));
    EXPECT_FALSE(SkillUnit::CreateFromJson(Json(R"({"id":5})"), provider).has_value());
}

TEST_F(SkillFixture, CanUseOnceTheCooldownHasEnded) {
    // The end tick is NOW + 1. A skill can be used from that very tick on, so NOW is refused and
    // NOW + 1 accepted.
    auto holding = ChaSkill::CreateFromJson(
        Json(R"({"id":1001,"lv":2,"unit":{"type":3,"val":1},"endCdTick":638396640000000001})"), provider);
    ASSERT_TRUE(holding);
    EXPECT_EQ(holding->_skill->_lv, 2);
    EXPECT_FALSE(holding->IsCanUse(NOW));
    EXPECT_TRUE(holding->IsCanUse(NOW + 1));
    EXPECT_FALSE(holding->IsCanUse(clock));
    clock.Advance(TeskTicks(1));
    EXPECT_TRUE(holding->IsCanUse(clock));

    // Using up the last use ends it whatever the cooldown.
    holding->_unit.DecreaseUnit(1);
    // Both conditions must hold: a day later the cooldown is long over, but the Number unit has
    // gone from 1 to 0.
    EXPECT_FALSE(holding->IsCanUse(NOW + DAY));

    const ChaSkill fresh = ChaSkill::Create(provider.ResolveSkill(1001, 1));
    EXPECT_EQ(fresh._unit, Unit());
    EXPECT_EQ(fresh._endCdTick, 0);
    // A fresh skill has no cooldown to wait for, yet its default unit has the type None, which is
    // not valid, so it cannot be used until it is given a unit.
    EXPECT_FALSE(fresh.IsCanUse(NOW));
}

}  // namespace
