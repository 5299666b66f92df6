/*
 * Checks the player records held in memory: statistics, match history, items and effects, the end
 * of a game, a room request and the update flags. Each test builds the objects it changes, so the
 * tests can run in any order. Where expiry matters, a manual clock starts at NOW and is passed
 * into the call, so time moves on only when a test advances it.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/common/ClientEnums.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientPlayerData.h"
#include "data/player/EndGameData.h"
#include "data/player/RequestRoomInfo.h"

using namespace datatest;

namespace {

// A match that was left does not count as played: 3 + 2 + 1 gives 6, and the 4 in _leave is
// ignored. The player's own GetTotalPlay must give the same figure for the same stats.
TEST(ChaStatsRecord, TotalPlayLeavesOutMatchesLeft) {
    ChaStats stats;
    stats._win = 3;
    stats._lose = 2;
    stats._draw = 1;
    stats._leave = 4;
    EXPECT_EQ(stats.GetTotalPlay(), 6);

    ClientPlayerData player;
    player._stats = stats;
    EXPECT_EQ(player.GetTotalPlay(), 6);
}

// _highestPoint is summed like the other fields and not taken as a maximum, so 20 and 1 give 21.
// The values 10 and 5.5 are exact in binary, which is why the sum can be compared with EXPECT_EQ.
TEST(ChaStatsRecord, AddSumsEveryFieldIncludingTheHighestPoint) {
    ChaStats stats;
    stats._win = 1;
    stats._point = 10;
    stats._highestPoint = 20;
    ChaStats more;
    more._win = 2;
    more._leave = 1;
    more._point = 5.5;
    more._highestPoint = 1;
    stats.Add(more);
    EXPECT_EQ(stats._win, 3);
    EXPECT_EQ(stats._leave, 1);
    EXPECT_EQ(stats._point, 15.5);
    EXPECT_EQ(stats._highestPoint, 21);
    stats.Clear();
    EXPECT_EQ(stats, ChaStats());
}

// The winner's id doubles as a marker, so a test can tell which matches are still in the list.
PlayerMatchData Match(uint32_t winner) {
    PlayerMatchData match;
    match._playMode = ThaiChessPlayMode::Online;
    match._endGameData._winChaId = winner;
    return match;
}

// New matches go to the back, and the front one is dropped once the limit of 5 is passed. After
// ids 1 to 6 the list holds 2 to 6, and after id 7 it holds 3 to 7.
TEST(PlayerMatches, TheSixthMatchPushesTheOldestOut) {
    ClientPlayerData player;
    for (uint32_t i = 1; i <= 6; ++i) player.AddPlayerMatchData(Match(i));
    ASSERT_EQ(player._matchDatas.size(), ClientPlayerData::MAX_MATCH_DATAS);
    EXPECT_EQ(player._matchDatas.front()._endGameData._winChaId, 2u);
    EXPECT_EQ(player._matchDatas.back()._endGameData._winChaId, 6u);
    player.AddPlayerMatchData(Match(7));
    EXPECT_EQ(player._matchDatas.size(), 5u);
    EXPECT_EQ(player._matchDatas.front()._endGameData._winChaId, 3u);
}

// The members checked below first get a value other than their default, since one that Clear
// forgot would otherwise pass unnoticed. A member added to ClientPlayerData needs a line in both
// halves.
TEST(PlayerData, ClearEmptiesEverything) {
    const ItemDic items = Catalogue();
    ClientPlayerData player;
    player._gameToken = "t";
    player._id = 5;
    player._type = UserType::Guest;
    player._status = ActiveStatus::InRoom;
    player._name = "n";
    player._stats._win = 1;
    player._ccy = Currency(1, 2);
    player._chaEffDic[1001] = ChaEffect();
    player._chaItemDic.emplace(1, ChaItem(items.at(1), Unit(UnitType::Permanent, 0)));
    player._chaSkillDic[1001] = ChaSkill();
    player._chaQuestDic[3] = ChaQuest();
    player._chaRelaDic[7] = ClientChaRelation();
    player.AddPlayerMatchData(Match(1));
    player.Clear();
    EXPECT_TRUE(player._gameToken.empty());
    EXPECT_EQ(player._id, 0u);
    EXPECT_EQ(player._type, UserType::None);
    EXPECT_EQ(player._status, ActiveStatus::None);
    EXPECT_TRUE(player._name.empty());
    EXPECT_EQ(player._stats, ChaStats());
    EXPECT_EQ(player._ccy, Currency());
    EXPECT_TRUE(player._chaEffDic.empty());
    EXPECT_TRUE(player._chaItemDic.empty());
    EXPECT_TRUE(player._chaSkillDic.empty());
    EXPECT_TRUE(player._chaQuestDic.empty());
    EXPECT_TRUE(player._chaRelaDic.empty());
    EXPECT_TRUE(player._matchDatas.empty());
}

TEST(PlayerData, AnExpiredEffectIsRemovedWhenAskedFor) {
    auto clock = ClockAt(NOW);
    ClientPlayerData player;
    ChaEffect noAds;
    noAds._id = static_cast<uint32_t>(EffectId::RemoveAds);
    noAds._unit = Unit(UnitType::Date, NOW + HOUR);
    player._chaEffDic[noAds._id] = noAds;

    EXPECT_TRUE(player.HasChaEffect(EffectId::RemoveAds, clock));
    EXPECT_FALSE(player.HasChaEffect(EffectId::ChangeName, clock));
    // This brings the clock to exactly NOW + HOUR, and a date equal to the current time already
    // counts as expired. HasChaEffect then erases the entry as well as answering false, so a
    // reference to that entry must not be kept across the call.
    clock.Advance(TeskTicks(HOUR));
    EXPECT_FALSE(player.HasChaEffect(EffectId::RemoveAds, clock));
    EXPECT_TRUE(player._chaEffDic.empty());
}

// The return value tells whether the item can be used now, while the pointer tells whether the
// player has it at all. Item 3 expires at NOW and is refused with a pointer that is not null; item
// 12 is not held, so the pointer is set to null.
TEST(PlayerData, CanUseItemNeedsAValidUnit) {
    const ItemDic items = Catalogue();
    const auto clock = ClockAt(NOW);
    ClientPlayerData player;
    player._chaItemDic.emplace(1, ChaItem(items.at(1), Unit(UnitType::Number, 1)));
    player._chaItemDic.emplace(3, ChaItem(items.at(3), Unit(UnitType::Date, NOW)));

    const ChaItem* held = nullptr;
    EXPECT_TRUE(player.CanUseItem(1, held, clock));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->_item.get(), items.at(1).get());

    EXPECT_FALSE(player.CanUseItem(3, held, clock));
    EXPECT_NE(held, nullptr);
    EXPECT_FALSE(player.CanUseItem(12, held, clock));
    EXPECT_EQ(held, nullptr);

    // The remaining uses run out.
    player._chaItemDic.at(1)._unit.DecreaseUnit(1);
    // The unit went from 1 to 0, and a Number unit of 0 is not valid, so the item is refused
    // although its entry is still in the dictionary.
    EXPECT_FALSE(player.CanUseItem(1, held, clock));
}

TEST(EndGame, EqualityAndClear) {
    EndGameData a;
    a._end = ThaiChessEnd::Timeup;
    a._winPlaySide = ThaiChessPlaySide::Player2;
    a._winChaId = 3;
    EndGameData b = a;
    EXPECT_TRUE(a.IsEqual(b));
    // b is a copy of a up to here, so the winner's id alone has to make them unequal.
    b._winChaId = 4;
    EXPECT_FALSE(a.IsEqual(b));
    a.Clear();
    EXPECT_TRUE(a.IsEqual(EndGameData()));
}

TEST(RequestRoom, ClearDropsItemsSearchAndSettings) {
    RequestRoomInfo request;
    request._useItems = {1, 2};
    request._findInfo._channelId = 3;
    // Even default settings give the optional a value, so Clear has to reset the optional itself
    // and not just the settings inside it.
    request._settings = RoomSettings();
    request.Clear();
    EXPECT_EQ(request, RequestRoomInfo());
    EXPECT_FALSE(request._settings.has_value());
}

TEST(UpdateFlags, CombineAsBits) {
    const ChaUpdateFlag flags = ChaUpdateFlag::Ccy | ChaUpdateFlag::Item;
    // 20 is 16 + 4: the two flags together set exactly these two bits, and the test for Quest must
    // not match either of them.
    EXPECT_EQ(static_cast<int32_t>(flags), 20);
    EXPECT_TRUE(HasChaUpdateFlag(flags, ChaUpdateFlag::Item));
    EXPECT_FALSE(HasChaUpdateFlag(flags, ChaUpdateFlag::Quest));
    EXPECT_TRUE(HasChaUpdateFlag(ChaUpdateFlag::All, ChaUpdateFlag::Relation));
}

}  // namespace
