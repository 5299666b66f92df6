// What a quest row shows for each kind of quest and progress.
#include <gtest/gtest.h>

#include "home/quests/QuestUI.h"

namespace {

// Builds quests and progress records in memory and checks the row that QuestUI::BuildRow makes
// from them. This lookup knows only Q_7, which fits the id 7 that MakeQuest gives its quests, so a
// correct title also proves how the text id is formed. The last test covers the reward picture and
// then gives quests their own ids to see which ones ListedQuests keeps.
std::string Tr(const std::string& sid) {
    return sid == "Q_7" ? "Finish a match" : "";
}

// Condition ids start at 1 and follow the order of the targets: {1, 2} makes condition 1 with
// target 1 and condition 2 with target 2.
std::shared_ptr<Quest> MakeQuest(QuestType type, ClaimType claim, std::vector<int32_t> targets,
                                 Currency ccy) {
    auto quest = std::make_shared<Quest>();
    quest->_id = 7;
    quest->_type = type;
    quest->_claimType = claim;
    quest->_obtain._ccy = ccy;
    for (size_t i = 0; i < targets.size(); ++i)
        quest->_conds.emplace_back(static_cast<uint32_t>(i + 1), targets[i]);
    return quest;
}

// Numbers its conditions from 1 just as MakeQuest does, so counts[i] and targets[i] carry the same
// id. Change both together.
ChaQuest Progress(const std::shared_ptr<Quest>& quest, std::vector<int32_t> counts, bool isClaim) {
    ChaQuest progress;
    progress._quest = quest;
    for (size_t i = 0; i < counts.size(); ++i)
        progress._conds.emplace_back(static_cast<uint32_t>(i + 1), counts[i]);
    progress._isClaim = isClaim;
    return progress;
}

TEST(QuestRowTest, CountsButtonsAndCheckMarks) {
    struct Case {
        const char* name;
        ClaimType claim;
        std::vector<int32_t> targets;
        std::optional<std::vector<int32_t>> counts;  // none: no progress
        bool isClaim;
        const char* count;
        bool showGet;
        bool showCheck;
    };
    // With ClaimType::Complete, a reached target shows the get button until the claim replaces it
    // with the check mark. PerDo shows neither, even at 1/1. The count appears only for a single
    // condition, yet two met conditions still bring the button.
    const Case cases[] = {
        {"no progress", ClaimType::Complete, {3}, std::nullopt, false, "", false, false},
        {"under way", ClaimType::Complete, {3}, std::vector<int32_t>{1}, false, "1/3", false, false},
        {"complete", ClaimType::Complete, {3}, std::vector<int32_t>{3}, false, "3/3", true, false},
        {"claimed", ClaimType::Complete, {3}, std::vector<int32_t>{3}, true, "3/3", false, true},
        {"two conditions show no count",
         ClaimType::Complete,
         {1, 2},
         std::vector<int32_t>{1, 2},
         false,
         "",
         true,
         false},
        {"per-do complete: no button",
         ClaimType::PerDo,
         {1},
         std::vector<int32_t>{1},
         false,
         "1/1",
         false,
         false},
        {"per-do claimed: no check mark",
         ClaimType::PerDo,
         {1},
         std::vector<int32_t>{1},
         true,
         "1/1",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto quest = MakeQuest(QuestType::DailyReset, c.claim, c.targets, Currency(50, 0));
        // Declared outside the if so that the pointer handed to BuildRow stays valid; with no
        // counts, BuildRow gets a null pointer.
        std::optional<ChaQuest> progress;
        if (c.counts) progress = Progress(quest, *c.counts, c.isClaim);
        const QuestRowView v = QuestUI::BuildRow(*quest, progress ? &*progress : nullptr, Tr);
        EXPECT_EQ(v.title, "Finish a match");
        EXPECT_EQ(v.countText, c.count);
        EXPECT_EQ(v.showGet, c.showGet);
        EXPECT_EQ(v.showCheck, c.showCheck);
        EXPECT_FALSE(v.showGo);
    }
}

TEST(QuestRowTest, RewardPictureAndListedQuests) {
    // Only one currency is pictured and coins go first: 50 coins with 3 gems shows 50 coins. Gems
    // appear when there are no coins, and an empty reward leaves both texts empty.
    const std::pair<Currency, std::pair<const char*, const char*>> rewards[] = {
        {Currency(50, 0), {"sh_coin", "50"}},
        {Currency(50, 3), {"sh_coin", "50"}},
        {Currency(0, 3), {"sh_gem", "3"}},
        {Currency(0, 0), {"", ""}}};
    for (const auto& [ccy, expected] : rewards) {
        auto quest = MakeQuest(QuestType::DailyReset, ClaimType::Complete, {1}, ccy);
        const QuestRowView v = QuestUI::BuildRow(*quest, nullptr, Tr);
        EXPECT_EQ(v.rewardImg, expected.first);
        EXPECT_EQ(v.rewardText, expected.second);
    }
    QuestDic dic;
    for (auto [id, type] : {std::pair{1u, QuestType::DailyReset}, std::pair{2u, QuestType::Active},
                            std::pair{3u, QuestType::DailyReset}, std::pair{4u, QuestType::None}}) {
        auto quest = MakeQuest(type, ClaimType::Complete, {1}, Currency());
        // Replaces the fixed id 7 so that the quest's own id agrees with its key.
        quest->_id = id;
        dic[id] = quest;
    }
    // Only the DailyReset quests remain; Active and None are left out.
    EXPECT_EQ(QuestUI::ListedQuests(dic), (std::vector<uint32_t>{1, 3}));
}

}  // namespace
