// The lobby's panels on the headless engine: the join dialog's buttons and
// its password wait, the room list's pages, the play-settings dialog's rows
// and its refusal of a bad password.
#include <gtest/gtest.h>

#include "RecordingPort.h"
#include "data/common/TCMMsgId.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskLang.h"
#include "home/lobby/JoinRoomPopup.h"
#include "home/lobby/LobbyModel.h"
#include "home/lobby/PlaySettingsDlg.h"
#include "home/lobby/RoomListUI.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/graphic/Text.h"
#include "support/HeadlessUiFixture.h"
#include "ui/bootstrap/PresentationSetup.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

namespace {

// The owner always holds the first seat, so only the second can be free. Neither id is the 7 of
// the port's player, who is thus a stranger to each of these rooms.
ClientRoomInfo Room(int64_t id, bool isSecondTaken, bool isPrivate, bool isUsePass) {
    ClientRoomInfo room;
    room._roomId = id;
    room._channelId = 1;
    room._roomName = "Room" + std::to_string(id);
    room._isPrivate = isPrivate;
    room._isUsePass = isUsePass;
    room._firstRchaInfo = ClientRoomChaInfo{100, "Owner", RoomChaType::Player, std::nullopt};
    if (isSecondTaken) room._secRchaInfo = ClientRoomChaInfo{101, "Other", RoomChaType::Player, std::nullopt};
    return room;
}

// The panels are real objects on the test canvas, found and clicked by path, while the model
// behind them talks to a recording port. Time passes for the model only when a test moves
// port.now.
class LobbyPanels : public HeadlessUiFixture {
protected:
    LobbyPanels() {
        TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
        TeskLang::LoadLanguageResource("en");
        PresentationSetup::Install(engine);
        canvas = &MakeCanvas();
        // Shows the OK popup with which the dialogs refuse a password; OkPopupText looks for it
        // under the canvas.
        engine.CreateObject("PopupManager").AddComponent<PopupManager>();
        model._onNotice.Add([this](const LobbyNotice& n) { notices.push_back(n.titleSid); });
    }
    // The panel is made under the canvas, which is why the driver's paths start with "Canvas/" and
    // then the panel's own name.
    GameObject& Panel(const char* path) {
        GameObject* gobj = engine.InstantiatePath(path, canvas);
        EXPECT_NE(gobj, nullptr) << path;
        return *gobj;
    }
    void Frames(int count = 2) {
        for (int i = 0; i < count; ++i) headless.Step();
    }
    // The text of the OK popup shown, or "" without one.
    std::string OkPopupText() {
        GameObject* desc = engine.FindObject("Canvas/PopupOk/Dialog/ContentPanel/DescTxt");
        // A popup that exists but is hidden counts as none, so a popup closed earlier does not
        // pass for a new one.
        return desc && desc->IsActiveInHierarchy() ? desc->GetComponent<Text>()->GetText() : "";
    }
    // Answers the outstanding room list request with success. The reader starts at the request id,
    // because the model gets the MSG_RES id as a separate argument. The panel follows only if the
    // test has tied its UpdateUi to the model's _onChanged.
    void GiveRooms(const std::vector<ClientRoomInfo>& rooms) {
        TeskByteList list;
        list.Write(static_cast<uint8_t>(TCMMsgId::CH_ROOM_LIST_REQ));
        list.Write(uint8_t{1});
        list.WriteByteArray(ClientRoomInfo::ListToByteData(rooms));
        TeskByte reader(list.GetBytes());
        model.HandleMasterMessage(static_cast<uint8_t>(TCMMsgId::MSG_RES), reader);
    }

    RecordingPort port;
    LobbyModel model{port};
    GameObject* canvas = nullptr;
    std::vector<std::string> notices;
};

TEST_F(LobbyPanels, TheJoinDialogOffersWhatTheRoomAllows) {
    GameObject& gobj = Panel("UI/Lobby/JoinRoomPopup");
    JoinRoomPopup popup;
    popup.Attach(gobj, model);
    struct Case {
        bool secondTaken, isPrivate, usePass;
        bool view, play, pwRow;
    };
    // Watching is offered when the room is full or private, playing when a seat is free. In the
    // last case the room is full and private: only watching is left, but it still needs the
    // password.
    const Case cases[] = {
        {true, false, false, true, false, false},   // both seats taken: only watch
        {false, false, false, false, true, false},  // public, a seat free: only play
        {false, true, true, true, true, true},      // private, a seat free: both, with the password
        {true, true, true, true, false, true},
    };
    const std::string content = "Canvas/JoinRoomPopup/Dialog/ContentPanel/";
    for (const Case& c : cases) {
        // The same popup is opened again for each case, so each Open has to undo what the room
        // before it showed or hid.
        popup.Open(Room(1, c.secondTaken, c.isPrivate, c.usePass));
        Frames();
        SCOPED_TRACE(std::to_string(c.secondTaken) + std::to_string(c.isPrivate) + std::to_string(c.usePass));
        EXPECT_EQ(driver.IsShown(content + "ViewBt"), c.view);
        EXPECT_EQ(driver.IsShown(content + "PlayBt"), c.play);
        EXPECT_EQ(driver.IsShown(content + "PwRow"), c.pwRow);
        EXPECT_FALSE(driver.IsShown(content + "WaitTxt"));
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LobbyPanels, ARefusedPasswordWaitsFiveSecondsEvenAcrossAReopen) {
    GameObject& gobj = Panel("UI/Lobby/JoinRoomPopup");
    JoinRoomPopup popup;
    popup.Attach(gobj, model);
    // Ties the popup to the model, so that the end of the wait, which comes from Tick, reaches the
    // controls.
    model._onChanged.Add([&] { popup.UpdateUi(); });
    const std::string content = "Canvas/JoinRoomPopup/Dialog/ContentPanel/";
    popup.Open(Room(1, false, true, true));
    Frames();
    // Six characters are one too many.
    ASSERT_TRUE(driver.Type(content + "PwRow/PwField", "abcdef"));
    ASSERT_TRUE(driver.Click(content + "PlayBt"));
    Frames();
    EXPECT_TRUE(port.sent.empty()) << "refused before any request";
    EXPECT_EQ(OkPopupText(), TeskLang::Translate("SID_ROOM_PW_INV"));
    // The refusal has to be confirmed first; the dialog below then shows the wait text in place of
    // the play button.
    ASSERT_TRUE(driver.Click("Canvas/PopupOk/Dialog/ContentPanel/OkBt"));
    Frames();
    EXPECT_TRUE(driver.IsShown(content + "WaitTxt"));
    EXPECT_FALSE(driver.IsShown(content + "PlayBt"));

    popup.OnClose();
    // The refusal came at 50000, the port's starting time, so the wait lasts until 55000. At 53000
    // it is still running, and closing the dialog in between must neither end it nor start it
    // anew.
    port.now += 3000;
    model.Tick();
    popup.Open(Room(1, false, true, true));
    Frames();
    EXPECT_TRUE(driver.IsShown(content + "WaitTxt")) << "reopening does not skip the wait";
    // This makes exactly 55000, the first moment at which playing is allowed again.
    port.now += 2000;
    model.Tick();
    Frames();
    EXPECT_FALSE(driver.IsShown(content + "WaitTxt"));
    EXPECT_TRUE(driver.IsShown(content + "PlayBt"));

    // A good password joins as a player and closes the dialog.
    ASSERT_TRUE(driver.Type(content + "PwRow/PwField", "ab1"));
    ASSERT_TRUE(driver.Click(content + "PlayBt"));
    Frames();
    // One message in all: the refused attempt sent none, so this is the join request.
    ASSERT_EQ(port.sent.size(), 1u);
    TeskByte reader(port.sent[0]);
    EXPECT_EQ(reader.ReadByte(), static_cast<uint8_t>(TCMMsgId::CH_ROOM_JOIN_REQ));
    EXPECT_FALSE(popup.IsShown());
    EXPECT_EQ(model.Waiting(), LobbyWait::JoinPlay);
}

TEST_F(LobbyPanels, TheRoomListPagesByTwenty) {
    GameObject& gobj = Panel("UI/Lobby/RoomListUI");
    RoomListUI list;
    std::vector<int64_t> joined;
    RoomListUI::Actions actions;
    actions.onJoin = [&](const ClientRoomInfo& room) { joined.push_back(room._roomId); };
    list.Attach(gobj, model, std::move(actions));
    model._onChanged.Add([&] { list.UpdateUi(); });
    list.Show(true);
    // Sends the request that stays unanswered until GiveRooms, which keeps the list hidden behind
    // the loading text for now.
    model.OpenRoomList(GameRoomTab::Public);
    Frames();
    EXPECT_TRUE(driver.IsShown("Canvas/RoomListUI/LoadingTxt"));
    EXPECT_FALSE(driver.IsShown("Canvas/RoomListUI/List"));

    std::vector<ClientRoomInfo> rooms;
    // One room more than a page holds, so the second page has room 21 alone.
    for (int i = 1; i <= 21; ++i) rooms.push_back(Room(i, false, false, false));
    rooms.push_back(Room(99, false, true, true));  // private: not on this tab
    GiveRooms(rooms);
    Frames();
    const std::string page = "Canvas/RoomListUI/PagePanel/";
    EXPECT_FALSE(driver.IsShown("Canvas/RoomListUI/LoadingTxt"));
    EXPECT_FALSE(driver.IsShown(page + "PrevBt"));
    EXPECT_TRUE(driver.IsShown(page + "NextBt"));
    EXPECT_TRUE(driver.IsTextShown("1 / 2"));
    ASSERT_TRUE(driver.Click(page + "NextBt"));
    Frames();
    EXPECT_TRUE(driver.IsTextShown("2 / 2"));
    EXPECT_TRUE(driver.IsShown(page + "PrevBt"));
    EXPECT_FALSE(driver.IsShown(page + "NextBt"));
    // Rows are named by room id. Room 21 can be clicked only because the list now shows page two;
    // the callback then gets the room of that row.
    ASSERT_TRUE(driver.Click("Canvas/RoomListUI/List/Viewport/Content/21/JoinBt"));
    EXPECT_EQ(joined, std::vector<int64_t>{21});

    // Exactly twenty: one page, no next button.
    rooms.resize(20);
    // Without this step the reload interval would keep the next call from sending anything.
    port.now += LobbyModel::kReloadMs;
    model.ReloadList(false);
    GiveRooms(rooms);
    Frames();
    // The list stood on page two, which no longer exists with 20 rooms, so it has to fall back to
    // the first.
    EXPECT_TRUE(driver.IsTextShown("1 / 1"));
    EXPECT_FALSE(driver.IsShown(page + "NextBt"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LobbyPanels, TheSettingsDialogShowsTheRowsOfItsModeAndRefusesABadPassword) {
    GameObject& gobj = Panel("UI/Lobby/PlaySettingsDlg");
    PlaySettingsDlg dialog;
    dialog.Attach(gobj, port);
    const std::string content = "Canvas/PlaySettingsDlg/Dialog/ContentPanel/";
    std::vector<bool> answers;
    // The 0 means that no channel is given. The callback gets true when the player confirms and
    // false when the dialog is closed.
    dialog.Setup(PlaySettingMode::Ai, 0, [&](bool yes) { answers.push_back(yes); });
    Frames();
    EXPECT_TRUE(driver.IsShown(content + "LevelRow"));
    EXPECT_FALSE(driver.IsShown(content + "ChannelRow"));
    EXPECT_FALSE(driver.IsShown(content + "PwRow"));
    // One step on from the first entry, which stands for 0 minutes, leads to the 3 minutes
    // expected below.
    ASSERT_TRUE(driver.Click(content + "ThinkRow/NextBt"));
    ASSERT_TRUE(driver.Click(content + "Buttons/PlayBt"));
    // Checked without a frame in between: the click itself fills the request, hides the dialog and
    // calls back.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(port.request._findInfo._thinkTimeMinute, 3);
    EXPECT_FALSE(dialog.IsShown());

    // The same dialog in another mode, so the level row of the computer game must go and the
    // channel and name rows must come.
    dialog.Setup(PlaySettingMode::CreateRoom, 2, [&](bool yes) { answers.push_back(yes); });
    Frames();
    EXPECT_TRUE(driver.IsShown(content + "ChannelRow"));
    EXPECT_TRUE(driver.IsShown(content + "NameRow"));
    EXPECT_FALSE(driver.IsShown(content + "LevelRow"));
    // Three characters are short enough; the space is what gets refused.
    ASSERT_TRUE(driver.Type(content + "PwRow/PwField", "a b"));
    ASSERT_TRUE(driver.Click(content + "Buttons/PlayBt"));
    Frames();
    EXPECT_EQ(OkPopupText(), TeskLang::Translate("SID_ROOM_PW_INV"));
    EXPECT_TRUE(dialog.IsShown()) << "the dialog stays open";
    ASSERT_TRUE(driver.Click("Canvas/PopupOk/Dialog/ContentPanel/OkBt"));
    Frames();
    // A refusal does not call back, because the player can still correct the password.
    EXPECT_EQ(answers.size(), 1u);
    ASSERT_TRUE(driver.Click("Canvas/PlaySettingsDlg/Dialog/CloseBt"));
    // Each Setup leads to one answer: true from the confirmed game, false from closing this one.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
