/*
 * Drives the manager's per-player helpers: match configuration, recent matches, effects and items,
 * automatic advertisements, developer keys and the report sent at teardown. The tests write
 * directly into the manager's dictionaries and player data instead of waiting for the servers to
 * fill them, then call a helper and read back its result and what it changed. Those that need
 * master traffic or a networker begin with StartConnected; for the rest StartClient is enough.
 */
#include "ClientFixture.h"
#include "framework/util/TeskDateTime.h"

using namespace platform;

namespace {

using ClientServicesTest = ClientFixture;

// The item is looked up in the manager's _itemDic, so its id has to be there first: the test adds
// 1101 and 1122 itself, while 1001 comes with the packaged data.
ChaItem Held(const ClientManager& m, uint32_t id, int64_t unitType, int64_t val) {
    return ChaItem(ItemBase::Find(m._itemDic, id), Unit(static_cast<UnitType>(unitType), val));
}

TEST_F(ClientServicesTest, MatchConfigStartsFromTheDefaultsAndTakesUsableModelItems) {
    ClientManager& m = StartClient();
    ClientPlayerData player;
    player._name = "P";
    JsonNode plain = m.CreatePlayerMatchConfigNode(player, "p2", nullptr, nullptr);
    EXPECT_EQ(plain["name"], "P");
    ASSERT_EQ(plain["model"].size(), 8u);
    EXPECT_EQ(plain["model"]["1"], "1011");  // strings, as packaged
    EXPECT_EQ(plain["model"]["8"], "1031");

    // A Pink pawn owned, a board owned but expired, a free king, an unknown id.
    auto pawn = ItemBase::CreateFromJsonByType(
        TeskJson::Parse(R"({"id":1101,"type":2,"modelType":1,"modelId":"X"})"));
    auto board = ItemBase::CreateFromJsonByType(
        TeskJson::Parse(R"({"id":1122,"type":2,"modelType":7,"modelId":"B"})"));
    auto king = ItemBase::CreateFromJsonByType(
        TeskJson::Parse(R"({"id":1106,"type":2,"modelType":6,"modelId":"K"})"));
    m._itemDic[1101] = pawn;
    m._itemDic[1122] = board;
    m._freeItemDic[1106] = king;
    ChaItemDic owned;
    owned[1101] = Held(m, 1101, 1, 1);
    // One day before the current tick, so this ownership has ended whenever the test runs.
    owned[1122] = Held(m, 1122, 4, TeskDateTime::UtcNowTick() - TeskDateTime::TicksPerDay);
    const std::vector<uint32_t> use = {1101, 1122, 1106, 4242};
    JsonNode node = m.CreatePlayerMatchConfigNode(player, "p1", &owned, &use);
    // The item's modelType names the slot and its id becomes the value: 1101 has modelType 1, so
    // it replaces "1011" under "1".
    EXPECT_EQ(node["model"]["1"], 1101);  // a number now
    // The expired board is passed over and slot 7 keeps its packaged value; the free king below
    // counts without being in the owned items.
    EXPECT_EQ(node["model"]["7"], "1021");
    EXPECT_EQ(node["model"]["6"], 1106);
}

TEST_F(ClientServicesTest, SmallPlayerServices) {
    ClientManager& m = StartClient();
    for (int i = 0; i < 6; ++i) {
        PlayerMatchData match;
        match._playSide = i == 0 ? ThaiChessPlaySide::Player2 : ThaiChessPlaySide::Player1;
        m.AddPlayerMatchData(match);
    }
    // Six matches went in and five are kept. The first was the only Player2 one, so a Player1 at
    // the front shows that the oldest was dropped.
    EXPECT_EQ(m._playerData._matchDatas.size(), 5u);
    EXPECT_EQ(m._playerData._matchDatas.front()._playSide, ThaiChessPlaySide::Player1);

    m._reqRoomInfo._findInfo = FindInfo{};
    m.CalcLocalFindInfo();
    EXPECT_EQ(m._reqRoomInfo._findInfo._playSide, ThaiChessPlaySide::Player1);
    EXPECT_EQ(m._reqRoomInfo._findInfo._thinkTimeMinute, 10);

    ChaEffect expired;
    expired._id = 1001;
    // Tick 1 lies far in the past, so the effect has expired; asking for it also removes it from
    // the dictionary.
    expired._unit = Unit(UnitType::Date, 1);
    m._playerData._chaEffDic[1001] = expired;
    EXPECT_FALSE(m.HasChaEffect(1001));
    EXPECT_FALSE(m._playerData._chaEffDic.count(1001));

    m._playerData._chaItemDic[1001] = Held(m, 1001, 1, 1);
    const ChaItem* item = nullptr;
    EXPECT_TRUE(m.CanUseItem(1001, item));
    EXPECT_EQ(item->GetId(), 1001u);
    // A refusal also sets the out pointer to null, although it still pointed at item 1001 from the
    // call before.
    EXPECT_FALSE(m.CanUseItem(5, item));
    EXPECT_EQ(item, nullptr);
}

TEST_F(ClientServicesTest, AtMostOneAutomaticAdvertisementAMinute) {
    config["isShowAdMock"] = 1;
    ClientManager& m = StartConnected();
    m._loadData._isChaEffLoad = true;
    m.LoadAutoShowAd();
    EXPECT_EQ(m._autoShowAdType, TeskAdType::Video);  // count 0 is even
    int finished = 0;
    EXPECT_TRUE(m.ShowAutoShowAd([&] { ++finished; }));
    EXPECT_TRUE(HasEvent("popup:SID_ALERT:" + TeskLang::Translate("SID_TEST_AD")));
    // The second request comes within the same minute: it is refused, the count stays at 1 and its
    // callback is not kept.
    EXPECT_FALSE(m.ShowAutoShowAd([&] { ++finished; }));
    EXPECT_EQ(m._autoShowAdCount, 1);
    m.OnAutoShowAdFin(TeskAdType::Video, TeskAdId::AdNetVideo);
    // A repeated finish must not run the callback again, so finished stays at 1.
    m.OnAutoShowAdFin(TeskAdType::Video, TeskAdId::AdNetVideo);
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(WaitMaster(139, 2));
}

TEST_F(ClientServicesTest, AdvertisementsAreSkippedWithRemoveAdsOrBeforeTheEffectsLoad) {
    ClientManager& m = StartConnected();
    EXPECT_FALSE(m.ShowAutoShowAd({}));  // effects not loaded
    m._loadData._isChaEffLoad = true;
    ChaEffect removeAds;
    removeAds._id = 1001;
    removeAds._unit = Unit(UnitType::Permanent, 1);
    m._playerData._chaEffDic[1001] = removeAds;
    m.LoadAutoShowAd();
    EXPECT_EQ(m._autoShowAdType, TeskAdType::None);
    EXPECT_FALSE(m.ShowAutoShowAd({}));
    m._isSkipAdOnce = true;
    EXPECT_FALSE(m.ShowAutoShowAd({}));
    // The flag is used up by the refused call, even though the remove-ads effect was reason enough
    // to refuse.
    EXPECT_FALSE(m._isSkipAdOnce);
}

TEST_F(ClientServicesTest, DeveloperKeysWorkOnlyInTestMode) {
    config["isTestMode"] = 1;
    ClientManager& m = StartConnected();
    EXPECT_TRUE(m._isTestActive);
    auto networker = m.GetMasterClient()->GetNetworker();
    ASSERT_TRUE(networker);
    App().GetBackend().PressKey(KeyCode::X);
    // Keys are read during a frame, so each press needs a Step before its effect can be checked.
    App().Step();
    EXPECT_TRUE(networker->_isBlockPing);
    App().GetBackend().PressKey(KeyCode::Tab);
    App().Step();
    EXPECT_FALSE(m._isTestActive);
    App().GetBackend().PressKey(KeyCode::C);
    App().Step();
    // Tab has just switched the test mode off, so C leaves the networker alone.
    EXPECT_FALSE(networker->_isBlockRead);
}

TEST_F(ClientServicesTest, DestroyingTheManagerReportsAnUnfinishedNameAndDisconnects) {
    ClientManager& m = StartConnected();
    m._playerData._id = 3;
    m._setNameTrackArr.push_back("opened");
    StopClient();
    // The engine is gone after StopClient, so PumpUntil has nothing to step; this waits on the
    // network threads alone.
    EXPECT_TRUE(NetTestWait([&] { return master.ClientCount() == 0; }));
    // The report still leaves before the HTTP client goes.
    auto reports = web.RequestsTo("/ErrorReport.php");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].body, "[SetName]\t[None]\tid:3\t[\"opened\"]");
}

}  // namespace
