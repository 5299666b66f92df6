// The friends panel over the login scene's canvas, driven through its
// buttons, with the real client and servers behind it.
#include "FriendsSession.h"
#include "home/friends/AddRelationPopup.h"
#include "home/friends/FriendsUI.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"
#include "ui/popup/PopupManager.h"

using namespace friends_test;
using namespace platform;

namespace {

// Opens the friends panel over the scene's canvas and works it through its buttons, checking rows,
// context menu, name popup and what reaches the other players. A test logs the client in first,
// since the canvas and the model exist only from then on. Presses go to objects found by path, and
// the engine is stepped after each so that the panel can react. Changes made by other players
// arrive as pushes, so the tests pump until the rows show them. The panel outlives being hidden,
// and a reference to it stays in use after it is opened again.
class FriendsPanelTest : public FriendsSession {
protected:
    // With None the panel chooses the tab: Friends on the first opening, later the one that was
    // open last.
    FriendsUI& OpenPanel(FriendsTab tab = FriendsTab::None, FriendsUI::Actions actions = {}) {
        GameObject* canvas = App().GetEngine().FindObject(PopupManager::kCanvasName);
        EXPECT_NE(canvas, nullptr);
        App().GetEngine().SetStrictTemplates(true);
        // The engine's errors collect from its start, so only those added after this point are
        // held against the panel. With two errors before and still two after, the compared range
        // is empty.
        const size_t errorsBefore = engineErrors.size();
        FriendsUI* ui = canvas ? FriendsUI::Open(*canvas, tab, std::move(actions)) : nullptr;
        EXPECT_NE(ui, nullptr);
        // The panel's templates build without a single complaint.
        EXPECT_EQ(std::vector<std::string>(engineErrors.begin() + errorsBefore, engineErrors.end()),
                  std::vector<std::string>{});
        return *ui;
    }
    // A hidden object fails the check, so a test cannot press what a player could not see. A
    // failed assertion leaves only this helper, and the test goes on.
    void Press(GameObject& root, const std::string& path) {
        GameObject* object = root.Find(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->IsActiveInHierarchy()) << path;
        ASSERT_TRUE(object->GetComponent<Button>()->Press()) << path;
        PumpFor(20);
    }
    // A path that does not exist counts as hidden, so a false result does not prove that the
    // object is there.
    bool IsShown(GameObject& root, const std::string& path) {
        GameObject* object = root.Find(path);
        return object && object->IsActiveInHierarchy();
    }
    std::string RowText(FriendsUI& ui, uint32_t id, const std::string& path) {
        GameObject* row = ui.GetRow(id);
        GameObject* object = row ? row->Find(path) : nullptr;
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        // The marker keeps a missing row, object or text apart from a text that is empty.
        return text ? text->GetText() : "<none>";
    }
    // A friend of the client, through a request the client accepts.
    std::unique_ptr<RawPlayer> NewFriend(const std::string& device, const std::string& name) {
        auto player = NewPlayer(device, name);
        player->RequestByName(Manager()._playerData._name, Relation::FriReqTo);
        // The request must have reached the client before it is answered, because the model
        // answers only a request it holds.
        EXPECT_TRUE(PumpUntil([&] { return ClientRelationTo(player->id) == Relation::FriReqFrom; }));
        EXPECT_TRUE(model->AnswerRequest(player->id, true));
        EXPECT_TRUE(PumpUntil([&] { return ClientRelationTo(player->id) == Relation::FriAccept; }));
        return player;
    }
    ClientManager& Manager() { return *ClientManager::Instance(); }
};

TEST_F(FriendsPanelTest, AcceptWorksOnlyFromTheRequestsTab) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    somchai->RequestByName("Anong", Relation::FriReqTo);
    ASSERT_TRUE(PumpUntil([&] { return ClientRelationTo(somchai->id) == Relation::FriReqFrom; }));
    FriendsUI& ui = OpenPanel();
    EXPECT_EQ(ui.GetTab(), FriendsTab::Friends);
    EXPECT_TRUE(ui.GetRowIds().empty());
    // A row's accept while another tab is open sends nothing.
    ui.OnAccept(somchai->id);
    PumpFor(300);
    // Seen from the requester, FriReqTo means that the request is still waiting, so no accept
    // reached the server.
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::FriReqTo);

    GameObject& root = ui.GetGameObject();
    Press(root, "Dialog/RequestTabBt");
    ASSERT_EQ(ui.GetRowIds(), std::vector<uint32_t>{somchai->id});
    EXPECT_EQ(RowText(ui, somchai->id, "NameTxt"), "Somchai");
    EXPECT_EQ(RowText(ui, somchai->id, "AcceptBt/Text"), TeskLang::Translate("SID_ACCEPT"));
    Press(*ui.GetRow(somchai->id), "AcceptBt");
    ASSERT_TRUE(PumpUntil([&] { return ClientRelationTo(somchai->id) == Relation::FriAccept; }));
    // Read without another pump, so the row must be gone as soon as the client holds the
    // friendship.
    EXPECT_TRUE(ui.GetRowIds().empty());
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::FriAccept);
    Press(root, "Dialog/FriendsTabBt");
    EXPECT_EQ(ui.GetRowIds(), std::vector<uint32_t>{somchai->id});
    EXPECT_EQ(RowText(ui, somchai->id, "StatusTxt"), TeskLang::Translate("SID_ONLINE"));
}

TEST_F(FriendsPanelTest, AFriendGoingIntoARoomMovesToTheEndAndOffersJoiningInsteadOfInviting) {
    LogInClient("Anong");
    auto somchai = NewFriend("dev-somchai", "Somchai");
    auto malee = NewFriend("dev-malee", "Malee");
    FriendsUI& ui = OpenPanel(FriendsTab::Friends);
    // Both friends are online and stand in the order in which they were made, not by name.
    ASSERT_EQ(ui.GetRowIds(), (std::vector<uint32_t>{somchai->id, malee->id}));
    GameObject& root = ui.GetGameObject();

    ui.OnItemClick(somchai->id);
    EXPECT_TRUE(IsShown(root, "Menu/InviteBt"));
    EXPECT_FALSE(IsShown(root, "Menu/JoinRoomBt"));
    EXPECT_TRUE(IsShown(root, "Menu/RemoveBt"));
    // Pressing beside the menu closes it.
    Press(root, "MenuBlocker");
    EXPECT_FALSE(ui.IsContextMenuShown());

    somchai->SetStatus(ActiveStatus::InRoom);
    // The status alone changes the order: a friend in a room is placed after one who is online, so
    // the two rows swap.
    ASSERT_TRUE(PumpUntil([&] { return ui.GetRowIds() == std::vector<uint32_t>{malee->id, somchai->id}; }));
    EXPECT_EQ(RowText(ui, somchai->id, "StatusTxt"), TeskLang::Translate("SID_IN_ROOM"));
    ui.OnItemClick(somchai->id);
    EXPECT_FALSE(IsShown(root, "Menu/InviteBt"));
    EXPECT_TRUE(IsShown(root, "Menu/JoinRoomBt"));
    ui.HideContextMenu();
    // Busy friends can be neither invited nor joined.
    malee->SetStatus(ActiveStatus::Busy);
    // Waits for the text in the row, not for the model, so that the panel has taken in the new
    // status before the menu is opened.
    ASSERT_TRUE(
        PumpUntil([&] { return RowText(ui, malee->id, "StatusTxt") == TeskLang::Translate("SID_BUSY"); }));
    ui.OnItemClick(malee->id);
    EXPECT_FALSE(IsShown(root, "Menu/InviteBt"));
    EXPECT_FALSE(IsShown(root, "Menu/JoinRoomBt"));
    EXPECT_TRUE(IsShown(root, "Menu/RemoveBt"));
}

TEST_F(FriendsPanelTest, InviteFromTheMenuReachesTheFriendAndClosesThePanel) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewFriend("dev-somchai", "Somchai");
    std::vector<uint32_t> handed;
    FriendsUI& ui = OpenPanel(FriendsTab::Friends);
    ui.OnItemClick(somchai->id);
    Press(ui.GetGameObject(), "Menu/InviteBt");
    EXPECT_FALSE(ui.IsShown());
    // No hook was passed to the first opening, so the panel sends the invitation itself, and it is
    // read on the friend's own connection.
    auto invite = somchai->master.Next(TCMMsgId::INVITE_PLAY_REQ);
    ASSERT_TRUE(invite);
    auto reader = invite->Reader();
    // The fields must be read in the order they were written, first the sender's id and then the
    // name.
    EXPECT_EQ(reader.ReadUInt(), m._playerData._id);
    EXPECT_EQ(reader.ReadUTF8String(), "Anong");

    // With the lobby's hook set, the panel hands the friend over instead.
    FriendsUI::Actions actions;
    actions.onInvite = [&handed](const ClientChaRelation& rela) { handed.push_back(rela._id); };
    // Opening again puts the new actions in place on the same panel, which is why the earlier
    // reference still works below.
    OpenPanel(FriendsTab::None, actions);
    ui.OnItemClick(somchai->id);
    Press(ui.GetGameObject(), "Menu/InviteBt");
    EXPECT_EQ(handed, std::vector<uint32_t>{somchai->id});
}

TEST_F(FriendsPanelTest, TheNameEntryBlocksOnTheBlockTabAndIsEmptiedEachTime) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    bool closed = false;
    FriendsUI::Actions actions;
    actions.onClosed = [&closed] { closed = true; };
    FriendsUI& ui = OpenPanel(FriendsTab::Block, actions);
    GameObject& root = ui.GetGameObject();
    Press(root, "Dialog/AddBt");
    AddRelationPopup* popup = ui.GetAddPopup();
    ASSERT_TRUE(popup && popup->IsShown());
    EXPECT_EQ(popup->GetRelation(), Relation::Block);
    GameObject& popupRoot = popup->GetGameObject();
    EXPECT_EQ(popupRoot.Find("Dialog/TitlePanel/Title/Text")->GetComponent<Text>()->GetText(),
              TeskLang::Translate("SID_BLOCK"));
    // The pointer is kept over several openings, which works because closing hides the popup and
    // its input field stays.
    InputField* input = popupRoot.Find("Dialog/ContentPanel/NameInput")->GetComponent<InputField>();
    // Confirming nothing only closes the popup.
    Press(popupRoot, "Dialog/ContentPanel/AddBt");
    EXPECT_FALSE(popup->IsShown());
    Press(root, "Dialog/AddBt");
    input->SetText(" somchai ");
    Press(popupRoot, "Dialog/ContentPanel/AddBt");
    EXPECT_FALSE(popup->IsShown());
    // The text goes when it is confirmed, so the next opening does not start with the name of the
    // player just blocked.
    EXPECT_EQ(input->GetText(), "");
    // The row appears only after the server's answer, so it is awaited although the popup closed
    // at once.
    ASSERT_TRUE(PumpUntil([&] { return ui.GetRowIds() == std::vector<uint32_t>{somchai->id}; }));
    EXPECT_EQ(ClientRelationTo(somchai->id), Relation::Block);

    // Remove from the menu unblocks.
    ui.OnItemClick(somchai->id);
    EXPECT_FALSE(IsShown(root, "Menu/InviteBt"));
    Press(root, "Menu/RemoveBt");
    EXPECT_FALSE(ui.IsContextMenuShown());
    ASSERT_TRUE(PumpUntil([&] { return ui.GetRowIds().empty(); }));
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::None);

    // On the other tabs the name entry asks for a friend.
    Press(root, "Dialog/RequestTabBt");
    Press(root, "Dialog/AddBt");
    // The same popup serves both purposes, so its relation and title must be set anew for the tab
    // it is opened from.
    EXPECT_EQ(popup->GetRelation(), Relation::FriReqTo);
    EXPECT_EQ(popupRoot.Find("Dialog/TitlePanel/Title/Text")->GetComponent<Text>()->GetText(),
              TeskLang::Translate("SID_ADD_FRIEND"));
    Press(popupRoot, "Dialog/CloseBt");

    // Hiding keeps the open tab; the close button tells the lobby.
    Press(root, "Dialog/CloseBt");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ui.IsShown());
    // Opened with None after the request tab was last in use, so Request shows that the tab was
    // kept; a reset would give Friends.
    OpenPanel();
    EXPECT_EQ(ui.GetTab(), FriendsTab::Request);
}

}  // namespace
