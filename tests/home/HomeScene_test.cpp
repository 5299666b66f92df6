// The home scene against the real servers: the load sequence and its cache,
// the main panel's updates, the store, quests, settings, command items,
// report, help, logout and a kick.
#include <filesystem>

#include "HomeFixture.h"
#include "framework/lang/TeskPref.h"
#include "framework/lang/TeskText.h"
#include "home/main/HomeUI.h"
#include "home/quests/QuestUI.h"
#include "home/reward/RewardAdButton.h"
#include "platform/ui/control/InputField.h"
#include "play/panels/SettingsUI.h"

namespace {

// These names are looked up in the server's request statistics, where a name without an entry
// counts as 0.
constexpr const char* kCatalogueRequests[] = {"ITEM_META_REQ", "SHOP_ITEM_META_REQ", "SKILL_META_REQ",
                                              "QUEST_META_REQ"};
// The player's records are asked for on every start, so one restart brings each count to 2 while
// the catalogue counts stay at 1.
constexpr const char* kPlayerRequests[] = {"CHA_DATA_REQ",  "CHA_EFF_REQ",   "CHA_ITEM_REQ",
                                           "CHA_SKILL_REQ", "CHA_QUEST_REQ", "CHA_RELA_REQ"};

class HomeSceneTest : public HomeFixture {};

// Loads the home scene four times for one player: with no files, with matching files, with one
// outdated file, and again within the same run. The request counts are running totals for the
// player, so each expected number includes the loads before it.
TEST_F(HomeSceneTest, LoadsCataloguesThenRecordsInOrderAndASecondVisitUsesTheCache) {
    // An ASSERT inside a helper leaves only that helper. The wrapper ends the test as well, so the
    // lines below never run without a home scene.
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    const std::vector<TCMMsgId> expected = {TCMMsgId::ITEM_META_REQ,  TCMMsgId::SHOP_ITEM_META_REQ,
                                            TCMMsgId::SKILL_META_REQ, TCMMsgId::QUEST_META_REQ,
                                            TCMMsgId::CHA_DATA_REQ,   TCMMsgId::CHA_EFF_REQ,
                                            TCMMsgId::CHA_ITEM_REQ,   TCMMsgId::CHA_SKILL_REQ,
                                            TCMMsgId::CHA_QUEST_REQ,  TCMMsgId::CHA_RELA_REQ};
    EXPECT_EQ(Home().GetLoadRequests(), expected);
    EXPECT_FALSE(M()._itemDic.empty());
    EXPECT_FALSE(M()._shopItemDic.empty());
    EXPECT_FALSE(M()._questDic.empty());
    EXPECT_EQ(M()._playerData._name, "Somchai");
    EXPECT_EQ(M()._playerData._status, ActiveStatus::Online);
    EXPECT_EQ(Text("Canvas/HomeUI/PlayerPanel/NameTxt"), "Somchai");
    // The cache files carry the versions of the login metadata.
    for (const char* file : {"item.json", "shopItem.json", "skill.json", "quest.json"}) {
        auto doc = TeskJson::TryParse(TestTempDir::ReadText(PersistDir() / file));
        ASSERT_TRUE(doc) << file;
        EXPECT_FALSE(TeskJson::GetString(*doc, "version").empty()) << file;
        EXPECT_TRUE((*doc)["arr"].is_array()) << file;
    }

    // The next start reads every catalogue from its file.
    ASSERT_NO_FATAL_FAILURE(RestartToHome());
    for (const char* name : kCatalogueRequests) EXPECT_EQ(Requests(name), 1) << name;
    for (const char* name : kPlayerRequests) EXPECT_EQ(Requests(name), 2) << name;
    // Only the six player requests are left, since all four catalogues came from their files.
    EXPECT_EQ(Home().GetLoadRequests().size(), 6u);

    // A file of another revision is replaced from the server; the rest stay.
    {
        // Only the version is changed and the content stays valid, so the mismatch alone must
        // cause the new request.
        auto doc = *TeskJson::TryParse(TestTempDir::ReadText(PersistDir() / "item.json"));
        doc["version"] = "an older revision";
        TestTempDir::WriteText(PersistDir() / "item.json", TeskJson::ToText(doc));
    }
    ASSERT_NO_FATAL_FAILURE(RestartToHome());
    EXPECT_EQ(Requests("ITEM_META_REQ"), 2);
    EXPECT_EQ(Requests("SHOP_ITEM_META_REQ"), 1);
    EXPECT_NE(TestTempDir::ReadText(PersistDir() / "item.json")
                  .find(TeskJson::GetString((*M()._metadataNode)["version"], "item")),
              std::string::npos);

    // Back from a match in the same run: nothing is asked, and the first
    // frame finishes the load.
    M().LoadScene(TCScene::Home);
    // Waits only until the state leaves None, not for a finished load, so that the next check
    // shows the load ended in that same step. Instance() is tested first because Home()
    // dereferences it.
    ASSERT_TRUE(PumpUntil(
        [&] { return HomeScene::Instance() && Home().GetLoadState() != HomeLoader::HomeLoadState::None; }));
    EXPECT_TRUE(Home().IsLoadFinished());
    EXPECT_TRUE(Home().GetLoadRequests().empty());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(HomeSceneTest, UpdatePushesReachTheMainPanel) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    EXPECT_EQ(Text("Canvas/HomeUI/CcyPanel/CoinBt/Text"), "1000");
    EXPECT_EQ(Text("Canvas/HomeUI/CcyPanel/GemBt/Text"), "10");
    EXPECT_EQ(Text("Canvas/HomeUI/PlayerPanel/PointTxt"), Tr("SID_POINT") + ": 1000");
    EXPECT_FALSE(Ui().IsShown("Canvas/HomeUI/SrvMsgBanner"));
    EXPECT_FALSE(Ui().IsShown("Canvas/HomeUI/DownTimeBanner"));

    // The new player starts with 1000 coins and 10 gems, so the grant leads to 1050 and 12. Only
    // the coin text is waited for; the gems and the gain panel must be up to date by the same
    // frame.
    ASSERT_TRUE(Grant(50, 2));
    ASSERT_TRUE(PumpUntil([&] { return Text("Canvas/HomeUI/CcyPanel/CoinBt/Text") == "1050"; }));
    EXPECT_EQ(Text("Canvas/HomeUI/CcyPanel/GemBt/Text"), "12");
    EXPECT_TRUE(Ui().IsShown("Canvas/HomeUI/GainPanel"));
    EXPECT_EQ(Text("Canvas/HomeUI/GainPanel/Text"), Tr("SID_COIN") + " +50\r\n" + Tr("SID_GEM") + " +2");

    ASSERT_FALSE(
        AdminPost("/admin/srvmsg", R"({"en":"Festival weekend: double coins","th":"สุดสัปดาห์"})").empty());
    ASSERT_TRUE(PumpUntil([&] { return Ui().IsShown("Canvas/HomeUI/SrvMsgBanner"); }));
    EXPECT_EQ(Text("Canvas/HomeUI/SrvMsgBanner/Text"), "Festival weekend: double coins");

    // 7300 seconds is two hours and 100 seconds. The spare seconds keep the remaining time above
    // two hours while the message travels, so the banner still says 2.
    ASSERT_FALSE(AdminPost("/admin/downtime", R"({"inSeconds":7300})").empty());
    ASSERT_TRUE(PumpUntil([&] { return Ui().IsShown("Canvas/HomeUI/DownTimeBanner"); }));
    EXPECT_EQ(Text("Canvas/HomeUI/DownTimeBanner/Text"), Tr("SID_SRV_DOWN_IN") + " 2 " + Tr("SID_HOURS"));
    ASSERT_FALSE(AdminPost("/admin/downtime", R"({"clear":1})").empty());
    ASSERT_TRUE(PumpUntil([&] { return !Ui().IsShown("Canvas/HomeUI/DownTimeBanner"); }));
}

// The sums follow from the starting 1000 coins and 10 gems. The grant makes them 6000 and 110, the
// jade set takes 5000 coins and leaves 1000, and the gold set takes 100 gems and leaves 10.
TEST_F(HomeSceneTest, BuysForCoinsAndGemsAndTheChosenSetIsKeptAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/StoreBt")) << Ui().GetLastError();
    Frames();
    EXPECT_EQ(Store().GetShopType(), ShopType::General);
    // Not enough gems for the gold set: refused here, nothing is sent.
    ASSERT_TRUE(Ui().Click("Canvas/StoreUI/Dialog/ContentPanel/Tabs/ChessSetTabBt")) << Ui().GetLastError();
    Frames();
    // Tile 0 stands for no set at all; the other ids are shop offers, in the order shown.
    EXPECT_EQ(Store().GetTileIds(), (std::vector<std::string>{"0", "11", "12", "13", "14"}));
    EXPECT_EQ(Text(StoreRow("14") + "/BuyBt/PriceTxt"), "100");
    ASSERT_TRUE(Ui().Click(StoreRow("14") + "/BuyBt")) << Ui().GetLastError();
    EXPECT_EQ(TakePopup(), Tr("SID_GEM_NOT_ENOUGH"));
    EXPECT_EQ(Requests("BUY_SHOP_ITEM_REQ"), 0);

    ASSERT_TRUE(Grant(5000, 100));
    ASSERT_TRUE(PumpUntil([&] { return M()._playerData._ccy._gem == 110; }));
    // The jade set for coins, the gold set for gems.
    ASSERT_TRUE(Ui().Click(StoreRow("13") + "/BuyBt")) << Ui().GetLastError();
    // A pending flag that has cleared only says that the request is over. The Use button on the
    // tile shows that the item is now held.
    ASSERT_TRUE(
        PumpUntil([&] { return !Store().IsBuyPending() && Ui().IsShown(StoreRow("13") + "/UseBt"); }));
    EXPECT_EQ(M()._playerData._ccy._coin, 1000);
    ASSERT_TRUE(Ui().Click(StoreRow("14") + "/BuyBt")) << Ui().GetLastError();
    ASSERT_TRUE(
        PumpUntil([&] { return !Store().IsBuyPending() && Ui().IsShown(StoreRow("14") + "/UseBt"); }));
    EXPECT_EQ(M()._playerData._ccy._gem, 10);
    EXPECT_FALSE(Ui().IsShown(StoreRow("14") + "/BuyBt"));
    // The gold set is held for a limited time, and its tile shows the days left.
    EXPECT_EQ(Text(StoreRow("14") + "/RemainTxt"), "30 " + Tr("SID_DAYS"));
    EXPECT_EQ(Text("Canvas/HomeUI/CcyPanel/CoinBt/Text"), "1000");

    // Choosing the jade set: its check mark, the none tile's select button.
    ASSERT_TRUE(Ui().Click(StoreRow("13") + "/UseBt")) << Ui().GetLastError();
    Frames();
    EXPECT_TRUE(Ui().IsShown(StoreRow("13") + "/CheckMark"));
    EXPECT_FALSE(Ui().IsShown(StoreRow("13") + "/UseBt"));
    EXPECT_TRUE(Ui().IsShown(StoreRow("0") + "/UseBt"));
    ASSERT_TRUE(M()._playerSel._selChessSet);
    EXPECT_EQ(M()._playerSel._selChessSet->_id, 13u);
    // Boards: none chosen, then the free teak board.
    ASSERT_TRUE(Ui().Click("Canvas/StoreUI/Dialog/ContentPanel/Tabs/BoardTabBt")) << Ui().GetLastError();
    Frames();
    EXPECT_TRUE(Ui().IsShown(StoreRow("0") + "/CheckMark"));
    ASSERT_TRUE(Ui().Click(StoreRow("21") + "/UseBt")) << Ui().GetLastError();
    Frames();
    // at() throws if no board is chosen, so a missing choice fails the test here.
    EXPECT_EQ(M()._playerSel._selModelItemDic.at(ModelItemType::Board)->_id, 21u);
    ASSERT_TRUE(Ui().Click("Canvas/StoreUI/Dialog/CloseBt")) << Ui().GetLastError();
    Frames();

    // The client is stopped and started anew, so both choices must come back from what was stored
    // and not from memory.
    ASSERT_NO_FATAL_FAILURE(RestartToHome());
    ASSERT_TRUE(M()._playerSel._selChessSet);
    EXPECT_EQ(M()._playerSel._selChessSet->_id, 13u);
    EXPECT_EQ(M()._playerSel._selModelItemDic.at(ModelItemType::Board)->_id, 21u);
    // The server refuses a permanent offer held already.
    Store().RequestBuyShopItem(13);
    EXPECT_EQ(TakePopup(), Tr("SID_CANNOT_BUY_ITEM"));
    EXPECT_EQ(M()._playerData._ccy._coin, 1000);
}

TEST_F(HomeSceneTest, CommandItemsResetTheStatisticsAfterAskingAndChangeTheName) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    ASSERT_TRUE(Grant(4000, 40));
    ASSERT_TRUE(PumpUntil([&] { return M()._playerData._ccy._gem == 50; }));
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/StoreBt")) << Ui().GetLastError();
    Frames();
    // Tiles are named by shop offer, not by item: offer 2 gives item 101, the key that is looked
    // up further down.
    for (const char* id : {"2", "3"}) {
        ASSERT_TRUE(Ui().Click(StoreRow(id) + "/BuyBt")) << Ui().GetLastError();
        ASSERT_TRUE(
            PumpUntil([&] { return !Store().IsBuyPending() && Ui().IsShown(StoreRow(id) + "/UseBt"); }));
        EXPECT_EQ(Text(StoreRow(id) + "/UseBt/Text"), Tr("SID_USE"));
        EXPECT_EQ(Text(StoreRow(id) + "/RemainTxt"), "1 " + Tr("SID_ITEM"));
    }

    // Reset statistics: No keeps them, Yes sends the use.
    ASSERT_TRUE(Ui().Click(StoreRow("2") + "/UseBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown(kYesNoDesc));
    EXPECT_EQ(Text(kYesNoDesc), Tr("SID_RESET_STATS_QUES"));
    ASSERT_TRUE(Ui().Click(kNo)) << Ui().GetLastError();
    Frames();
    EXPECT_EQ(Requests("USE_ITEM"), 0);
    ASSERT_TRUE(Ui().Click(StoreRow("2") + "/UseBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown(kYes));
    ASSERT_TRUE(Ui().Click(kYes)) << Ui().GetLastError();
    // The only piece is used up, so its entry leaves the dictionary; that is the sign that the
    // server's answer has been applied.
    ASSERT_TRUE(PumpUntil([&] { return M()._playerData._chaItemDic.count(101) == 0; }));
    EXPECT_EQ(Requests("USE_ITEM"), 1);

    // Change name: a refused name keeps the dialog open and sends nothing.
    ASSERT_TRUE(Ui().Click(StoreRow("3") + "/UseBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog"));
    // This name has 17 letters, one more than the 16 a name may have. The USE_ITEM count stays at
    // 1, so the refusal happens before anything is sent and the item is kept.
    EnterName("ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(TakePopup(), TeskLang::Translate(TeskSid::NameTooLong));
    EXPECT_TRUE(Ui().IsShown("Canvas/EnterNameDlg/Dialog"));
    EXPECT_EQ(Requests("USE_ITEM"), 1);
    // Empties the field so that nothing of the refused name can mix with the next one.
    Ui().Find("Canvas/EnterNameDlg/Dialog/NameInput")->GetComponent<platform::InputField>()->SetText("");
    // The spaces on both sides are trimmed before the name is used, so the player becomes "Manee".
    EnterName("  Manee  ");
    ASSERT_TRUE(PumpUntil([&] { return M()._playerData._name == "Manee"; }));
    EXPECT_FALSE(Ui().IsShown("Canvas/EnterNameDlg/Dialog"));
    EXPECT_EQ(TakePopup(), TeskText::Format(Tr("SID_NAME_CHNG_TO"), "Manee"));
    EXPECT_EQ(Text("Canvas/HomeUI/PlayerPanel/NameTxt"), "Manee");
}

TEST_F(HomeSceneTest, AQuestIsClaimedFromItsRow) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/QuestBt")) << Ui().GetLastError();
    Frames();
    const std::string row = "Canvas/QuestUI/Dialog/ContentPanel/List/Viewport/Content/1";
    // The row number is the quest's id in the list. The progress text is added to a failure, to
    // show whether the quest was still open.
    ASSERT_TRUE(PumpUntil([&] { return Ui().IsShown(row + "/GetBt"); })) << Text(row + "/CountTxt");
    EXPECT_EQ(Text(row + "/CountTxt"), "1/1");
    EXPECT_EQ(Text(row + "/RewardTxt"), "50");
    // Read before the click, so the check on the reward of 50 does not depend on what the player
    // owned at the start.
    const int32_t coins = M()._playerData._ccy._coin;
    ASSERT_TRUE(Ui().Click(row + "/GetBt")) << Ui().GetLastError();
    ASSERT_TRUE(PumpUntil([&] { return Ui().IsShown(row + "/CheckMark"); }));
    EXPECT_FALSE(Ui().IsShown(row + "/GetBt"));
    EXPECT_EQ(M()._playerData._ccy._coin, coins + 50);
    // A quest still open has no button.
    EXPECT_FALSE(Ui().IsShown("Canvas/QuestUI/Dialog/ContentPanel/List/Viewport/Content/3/GetBt"));
    EXPECT_EQ(Text("Canvas/QuestUI/Dialog/ContentPanel/List/Viewport/Content/3/CountTxt"), "0/3");
}

TEST_F(HomeSceneTest, SettingsAreAppliedAndKeptAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/SettingsBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/SettingsUI/Dialog"));
    EXPECT_TRUE(Ui().IsShown("Canvas/SettingsUI/Dialog/ContentPanel/LogoutBt"));
    // The starting values are read and their opposites expected later, so the test holds whatever
    // the defaults are. Using two settings shows that each toggle changes its own value.
    const bool music = M()._settingsData._isBgmOn;
    const bool confirm = M()._settingsData._isConfirmMove;
    ASSERT_TRUE(Ui().Click("Canvas/SettingsUI/Dialog/ContentPanel/MusicRow/Toggle")) << Ui().GetLastError();
    ASSERT_TRUE(Ui().Click("Canvas/SettingsUI/Dialog/ContentPanel/ConfirmMoveRow/Toggle"))
        << Ui().GetLastError();
    EXPECT_EQ(M()._settingsData._isBgmOn, !music);
    EXPECT_EQ(M()._settingsData._isConfirmMove, !confirm);
    ASSERT_TRUE(Ui().Click("Canvas/SettingsUI/Dialog/CloseBt")) << Ui().GetLastError();
    Frames();
    EXPECT_FALSE(Ui().IsShown("Canvas/SettingsUI/Dialog"));
    ASSERT_NO_FATAL_FAILURE(RestartToHome());
    EXPECT_EQ(M()._settingsData._isBgmOn, !music);
    EXPECT_EQ(M()._settingsData._isConfirmMove, !confirm);
}

TEST_F(HomeSceneTest, TheProfileReportAndHelp) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/PlayerPanel")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/ProfileDlg/Dialog"));
    EXPECT_EQ(Text("Canvas/ProfileDlg/Dialog/ContentPanel/NameTxt"), "Somchai");
    ASSERT_TRUE(Ui().Click("Canvas/ProfileDlg/Dialog/CloseBt")) << Ui().GetLastError();
    Frames();
    EXPECT_FALSE(Ui().IsShown("Canvas/ProfileDlg/Dialog"));

    // An empty report is not sent; a written one arrives with the last game.
    JsonNode lastGame = JsonNode::object();
    lastGame["moves"] = JsonNode::array({"c3c4", "f6f5"});
    // The last game is put in place directly, which saves playing a match. Its move "c3c4" is
    // looked for in the report that arrives.
    M()._lastGameNode = lastGame;
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/ReportBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/ReportUI/Dialog"));
    // Nothing has been written yet, so the dialog must stay open after this press.
    ASSERT_TRUE(Ui().Click("Canvas/ReportUI/Dialog/ContentPanel/SendBt")) << Ui().GetLastError();
    Frames();
    EXPECT_TRUE(Ui().IsShown("Canvas/ReportUI/Dialog"));
    ASSERT_TRUE(Ui().Click("Canvas/ReportUI/Dialog/ContentPanel/TypeRow/ProblemBt")) << Ui().GetLastError();
    ASSERT_TRUE(Ui().Type("Canvas/ReportUI/Dialog/ContentPanel/DetailInput", "The clock froze"));
    ASSERT_TRUE(Ui().Click("Canvas/ReportUI/Dialog/ContentPanel/SendBt")) << Ui().GetLastError();
    Frames();
    EXPECT_FALSE(Ui().IsShown("Canvas/ReportUI/Dialog"));
    std::string reports;
    // The report arrives some time after the dialog has closed, so the server's list is polled.
    // The text is kept outside the lambda for the check on the moves and its failure message.
    ASSERT_TRUE(PumpUntil([&] {
        reports = AdminGet("/admin/reports?kind=report");
        return reports.find("The clock froze") != std::string::npos;
    }));
    EXPECT_NE(reports.find("c3c4"), std::string::npos) << reports;

    // Help: the rules page in the language in use, the website.
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/SettingsBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/SettingsUI/Dialog/ContentPanel/HelpBt"));
    ASSERT_TRUE(Ui().Click("Canvas/SettingsUI/Dialog/ContentPanel/HelpBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/HelpDlg/Dialog"));
    ASSERT_TRUE(Ui().Click("Canvas/HelpDlg/Dialog/ContentPanel/HowToPlayBt")) << Ui().GetLastError();
    ASSERT_TRUE(Ui().Click("Canvas/HelpDlg/Dialog/ContentPanel/WebsiteBt")) << Ui().GetLastError();
    // The simulated system keeps a list of the addresses it was asked to open, in the order of the
    // two clicks. The size is asserted first because both entries are then read by index.
    const auto& urls = app->GetBackend().GetSystem().GetOpenedUrls();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], HomeScene::kHowToPlayEnUrl);
    EXPECT_NE(urls[1].find("http"), std::string::npos);
    ASSERT_TRUE(Ui().Click("Canvas/HelpDlg/Dialog/ContentPanel/ReportBt")) << Ui().GetLastError();
    Frames();
    EXPECT_FALSE(Ui().IsShown("Canvas/HelpDlg/Dialog"));
    EXPECT_TRUE(Ui().IsShown("Canvas/ReportUI/Dialog"));
}

TEST_F(HomeSceneTest, LogoutLeadsBackToTheLoginAndAKickLogsOut) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/SettingsBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/SettingsUI/Dialog/ContentPanel/LogoutBt"));
    ASSERT_TRUE(Ui().Click("Canvas/SettingsUI/Dialog/ContentPanel/LogoutBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitScene(TCScene::Login));
    // Logging out clears what belongs to the player but keeps the catalogues, which are the same
    // for the next one; _isItemLoad therefore stays true.
    EXPECT_TRUE(M()._playerData._name.empty());
    EXPECT_FALSE(M()._loadData._isPlayerDataLoad);
    EXPECT_TRUE(M()._loadData._isItemLoad);

    // Signed in again, the master throws the player out.
    ASSERT_TRUE(WaitLoginPanel());
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GgLoginBt")) << Ui().GetLastError();
    // No name is entered this time: the account already has one, so the sign-in leads straight to
    // the home scene.
    ASSERT_TRUE(WaitHomeLoaded());
    // The id is taken before the kick, since the logout that follows sets it back to 0.
    const std::string id = std::to_string(M()._loginData._userId);
    ASSERT_FALSE(AdminPost("/admin/kick", R"({"userId":)" + id + R"(,"sid":"SID_DISCONNECTED"})").empty());
    EXPECT_EQ(TakePopup(), Tr("SID_DISCONNECTED"));
    ASSERT_TRUE(WaitScene(TCScene::Login));
    EXPECT_EQ(M()._loginData._userId, 0u);
}

TEST_F(HomeSceneTest, TheFriendsButtonOpensTheFriendsPanelAndThePlayButtonsOpenTheLobby) {
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/Menu/FriendsBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitShown("Canvas/FriendsUI/Dialog/FriendsTabBt"));
    EXPECT_EQ(Text("Canvas/FriendsUI/Dialog/TitlePanel/Title/Text"), Tr("SID_FRIENDS"));
    ASSERT_TRUE(Ui().Click("Canvas/FriendsUI/Dialog/CloseBt")) << Ui().GetLastError();
    // No frames are pumped between the click and this check, so the panel has to be hidden by the
    // time the click returns.
    EXPECT_FALSE(Ui().IsShown("Canvas/FriendsUI"));
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/PlayPanel/PlayOnlineBt")) << Ui().GetLastError();
    EXPECT_TRUE(Ui().IsShown("Canvas/Lobby/PlayOnlineDlg/Dialog/ContentPanel/QuickMatchBt"));
    ASSERT_TRUE(Ui().Click("Canvas/Lobby/PlayOnlineDlg/Dialog/CloseBt")) << Ui().GetLastError();
    // Against the computer: the play-settings dialog first, then the match.
    ASSERT_TRUE(Ui().Click("Canvas/HomeUI/PlayPanel/PlayWithAIBt")) << Ui().GetLastError();
    ASSERT_TRUE(Ui().IsShown("Canvas/Lobby/PlaySettingsDlg/Dialog/ContentPanel/LevelRow"));
    ASSERT_TRUE(Ui().Click("Canvas/Lobby/PlaySettingsDlg/Dialog/ContentPanel/Buttons/PlayBt"))
        << Ui().GetLastError();
    // The dialog's settings were left as they were, so the checks below pin its defaults: 10
    // minutes of thinking time, and the side "any" settled as Player1.
    ASSERT_TRUE(WaitScene(TCScene::Play));
    EXPECT_EQ(M()._playMode, ThaiChessPlayMode::AI);
    EXPECT_EQ(M()._reqRoomInfo._findInfo._playSide, ThaiChessPlaySide::Player1) << "side \"any\" plays first";
    EXPECT_EQ(M()._reqRoomInfo._findInfo._thinkTimeMinute, 10);
}

}  // namespace

namespace {

// The wall clock, moved ahead by the test (the coin video's waits).
class AheadClock : public TeskClock {
public:
    // The clock still runs with real time and only adds an offset. Times read from it keep moving
    // during a test, so expected values need some slack.
    TeskUtcTime UtcNow() const override { return TeskDateTime::UtcNow() + TeskTicks(_ahead.load()); }
    void Advance(std::chrono::milliseconds by) { _ahead += by.count() * TeskDateTime::TicksPerMillisecond; }

private:
    // Atomic, so the offset can be read on another thread while the test moves it.
    std::atomic<int64_t> _ahead{0};
};

// Sets up simulated adverts and a clock the test can move, so that cooldowns and timeouts pass
// without real waiting. A test calls Reward before SignInToHome, because that call starts the
// client and the settings have to be in place by then.
class CoinVideoTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        clientOptions.clock = &clock;
        config["isAdEnable"] = 1;
        config["adSim"] = JsonNode::object();
        config["adSim"]["initDelayMs"] = 20;
        // The automatic adverts between scenes stay out of the way.
        config["adSim"]["adNetVideo"] = TeskJson::Parse(R"({"load": "noFill", "delayMs": 20})");
    }
    // The argument is the simulator's outcome, "fill" for an advert that arrives or "noFill" for
    // none. The answer takes 50 ms, and a video lasts 3 seconds but may be closed after 1.
    void Reward(const char* load) {
        config["adSim"]["adNetReward"] =
            TeskJson::Parse(std::string(R"({"load": ")") + load +
                            R"(", "delayMs": 50, "durationSec": 3, "skipAfterSec": 1})");
    }
    // The press and the question's Yes.
    void AskForTheVideo() {
        // The button may still be disabled by a cooldown or an unfinished load, so the press waits
        // until it can have an effect.
        ASSERT_TRUE(PumpUntil([&] { return Home().GetHomeUI()->GetRewardAdButton().IsEnabled(); }));
        ASSERT_TRUE(Ui().Click(kButton)) << Ui().GetLastError();
        ASSERT_TRUE(WaitShown(kYesNoDesc));
        EXPECT_EQ(Text(kYesNoDesc), Tr("SID_VIDEO_AD_RECV") + " 50 " + Tr("SID_COINS"));
        ASSERT_TRUE(Ui().Click(kYes));
    }
    static constexpr const char* kButton = "Canvas/HomeUI/CoinVideoBt";
    static constexpr const char* kAdClose = "Canvas/AdOverlay/Footer/CloseBt";
    AheadClock clock;
};

// Plays the video twice, once to its end and once closed early, and expects the same requests both
// times. The first round also follows the reward and the cooldown until the button can be pressed
// again, which the second round needs.
TEST_F(CoinVideoTest, AWatchedOrSkippedVideoEarnsTheCoinsAndStartsTheCooldown) {
    Reward("fill");
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    RewardAdButton& button = Home().GetHomeUI()->GetRewardAdButton();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "watched to the end" : "closed once it may be skipped");
        const int32_t coins = M()._playerData._ccy._coin;
        ASSERT_NO_FATAL_FAILURE(AskForTheVideo());
        // AskForTheVideo checks the question's text with an EXPECT, which the wrapper above lets
        // pass. This line stops the test for that failure too.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(WaitShown(kAdClose, 20000))
            << "enabled " << M()._adsMgr.IsEnable() << " ready " << M()._adsMgr.IsAdReady(TeskAdType::Reward)
            << " showing " << M()._adsMgr.IsShowing() << " waiting " << button.IsWaitingForAd() << " src "
            << M()._adsMgr.GetAdSrcFlag();
        // The condition is never true, so this simply runs the client for 3.5 seconds, past the
        // end of the 3-second video. The result is ignored because a timeout is what is wanted.
        if (round == 0) PumpUntil([] { return false; }, 3500);
        // The click itself is the condition and is tried again until it succeeds. In the second
        // round that is as soon as the video may be skipped.
        ASSERT_TRUE(PumpUntil([&] { return Ui().Click(kAdClose); }, 5000)) << Ui().GetLastError();
        // The skill is used and the view reported however the video ended.
        ASSERT_TRUE(PumpUntil([&] { return Requests("PYER_ACTION") == round + 1; }));
        EXPECT_EQ(Requests("USE_SKILL"), round + 1);
        if (round == 1) break;
        // The server grants the coins and its cooldown comes back with the
        // skill. (Its own clock is not moved, so the second use is refused.)
        ASSERT_TRUE(PumpUntil([&] { return M()._playerData._ccy._coin == coins + 50; }));
        ASSERT_TRUE(PumpUntil([&] { return Ui().IsShown(kButton + std::string("/TimeTxt")); }));
        EXPECT_FALSE(button.IsEnabled());
        // Moves the client's clock past the end of the cooldown, which has to enable the button
        // without any new message from the server.
        clock.Advance(std::chrono::seconds(400));
        ASSERT_TRUE(PumpUntil([&] { return button.IsEnabled(); }));
    }
}

TEST_F(CoinVideoTest, WithoutAnAdvertTheWaitEndsInTheFailurePopupAndACooldownBlocksThePress) {
    Reward("noFill");
    ASSERT_NO_FATAL_FAILURE(SignInToHome());
    RewardAdButton& button = Home().GetHomeUI()->GetRewardAdButton();
    ASSERT_TRUE(Ui().IsShown(kButton));
    ASSERT_NO_FATAL_FAILURE(AskForTheVideo());
    Frames();
    // No advert came: after the wait the player is told so.
    EXPECT_TRUE(button.IsWaitingForAd());
    // The margin of 1.5 seconds puts the clock clearly past the timeout, so the next frames end
    // the wait.
    clock.Advance(std::chrono::milliseconds(RewardAdButton::LOADAD_TIMEOUT + 1500));
    EXPECT_EQ(TakePopup(), Tr("SID_CANNOT_VIEW_AD"));
    EXPECT_FALSE(button.IsWaitingForAd());
    // A wait that ended without a video must not use the skill, or the player would get a cooldown
    // for nothing.
    EXPECT_EQ(Requests("USE_SKILL"), 0);

    // A running cooldown: its time, a disabled button, a press that does nothing.
    ChaSkill skill = M()._playerData._chaSkillDic.at(static_cast<uint32_t>(SkillId::CoinVideo));
    // Sets the end 125.5 seconds ahead. The spare half second covers the time until the text is
    // read, so it still shows 125 whole seconds, which is 2:05.
    skill._endCdTick =
        clock.UtcNowTick() + 125 * TeskDateTime::TicksPerSecond + TeskDateTime::TicksPerSecond / 2;
    button.SetChaSkill(&skill);
    EXPECT_EQ(Text(kButton + std::string("/TimeTxt")), "2:05");
    EXPECT_FALSE(button.IsEnabled());
    // The handler is called directly because the button is disabled. It has to check the cooldown
    // itself, and no question may appear.
    button.OnClick();
    Frames();
    EXPECT_FALSE(Ui().IsShown(kYesNoDesc));
    // Once it has passed, the time goes and the button comes back.
    clock.Advance(std::chrono::seconds(127));
    // The clock has moved 127 seconds, past the 125.5 set above. The button must notice this by
    // itself, as SetChaSkill is not called again.
    ASSERT_TRUE(PumpUntil([&] { return button.IsEnabled(); }));
    EXPECT_FALSE(Ui().IsShown(kButton + std::string("/TimeTxt")));
}

}  // namespace
