// The friends panel in a real SDL window over the home scene, filled by the
// real client from the real servers: friends in every status, a received
// and a sent request, a blocked player, the add-friend popup and a refusal,
// in English and Thai. The pictures go to the build folder
// (friends-shots/ in the working folder, or $FRIENDS_SHOTS_DIR) to be looked at. Skipped where no display can
// be opened (run under xvfb-run on machines without one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "home/friends/AddRelationPopup.h"
#include "home/friends/FriendsUI.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "platform/secure/KeyFileKeySource.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"
#include "server/app/ServerRuntime.h"
#include "support/RawMasterPlayer.h"
#include "support/TestTempDir.h"
#include "ui/popup/PopupManager.h"

using namespace platform;
using namespace friends_test;

namespace {

// Fixture that runs the servers and the client in one process. The handlers registered in SetUp
// write to connected, loginResult and popups, and the test steps frames through RunUntil until
// those fields or the client's data show the expected change. An answer from a server is therefore
// waited for, not read straight after the request.
class FriendsPanelWindow : public ::testing::Test {
protected:
    // The order matters: the servers start first because the client's AppConfig.json has to name
    // the web port reported by server->Ports(), and that file is written before GameApp is built
    // on the same folder. The handlers go on last, since they need the engine that GameApp owns.
    void SetUp() override {
        const ServerConfig serverConfig = LoopbackServerConfig(dir.Path());
        server = StartServers(serverConfig);
        web = std::make_unique<WebAccess>(server->Ports(), serverConfig.dataDir);

        const auto persist = dir.Path() / "client";
        std::filesystem::create_directories(persist);
        JsonNode config = JsonNode::object();
        config["wserver"] = "http://127.0.0.1:" + std::to_string(server->Ports().web);
        config["mserverIp"] = "127.0.0.1";
        config["mserverIpv6"] = "";
        TestTempDir::WriteText(persist / "AppConfig.json", TeskJson::ToText(config));
        SdlOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        options.persistentDataPath = persist.string();
        options.renderer = SdlRendererKind::Software;
        options.audio = false;
        try {
            // When no display can be opened, the skip returns from SetUp with app still null and
            // the test body does not run. TearDown still does, and stops the servers that are
            // already running.
            app = std::make_unique<GameApp>(options);
        } catch (const SdlUnavailableError& e) {
            GTEST_SKIP() << e.what();
        }
        ClientManager::Options clientOptions;
        std::vector<std::unique_ptr<ISecretKeySource>> sources;
        // The key source is a file under the test's own temporary folder, so the client's
        // protected storage starts fresh in each run.
        sources.push_back(std::make_unique<KeyFileKeySource>(persist / "_secure" / "credential.key"));
        clientOptions.protectedStorage = std::make_shared<ProtectedStorage>(std::move(sources));
        clientOptions.deviceId = "friends-window";
        ClientManager& m = ClientManager::EnsureCreated(app->GetEngine(), std::move(clientOptions));
        m._onConnected.Add([this] { connected = true; });
        // Stored as a number so that the initial -1 can mean "no answer yet". A refused login ends
        // the wait as well, and the comparison with Ok after it then reports the code.
        m._onLoginRes.Add([this](TeskResult r, std::string) { loginResult = static_cast<int>(r); });
        // Title and text are joined with a colon, so one string comparison checks both, as in
        // "SID_FAIL:" followed by the translated reason.
        m._onPopup.Add([this](std::string title, std::string text) { popups.push_back(title + ":" + text); });
    }
    // The client goes before the servers, so it is not left running against stopped ones. The null
    // check covers a SetUp that ended before the servers were created.
    void TearDown() override {
        app.reset();
        if (server) server->Stop();
    }

    // Steps frames until the condition holds or the wall-clock limit passes; 0.2 seconds becomes a
    // 200 ms deadline. The condition is tested after a frame, so a wait that is already satisfied
    // still advances the game by one. The last call after the deadline gives the condition a final
    // chance and supplies the result.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            app->StepPaced();
            if (done()) return true;
        }
        return done();
    }
    // The condition is never true, so this runs frames for the whole time. The false it gets back
    // means nothing here and is dropped.
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    // Runs frames for 0.2 seconds before saving, so that changes made just before the call are in
    // the picture. A failed save ends this helper and marks the test failed, but the test body
    // goes on.
    void Shot(const std::string& name) {
        const char* dirOverride = std::getenv("FRIENDS_SHOTS_DIR");
        const std::filesystem::path out = dirOverride ? std::filesystem::path(dirOverride)
                                                      : std::filesystem::current_path() / "friends-shots";
        std::filesystem::create_directories(out);
        RunFor(0.2);
        std::string error;
        ASSERT_TRUE(app->SaveScreenshot((out / (name + ".png")).string(), error)) << error;
    }
    // Presses the button component directly instead of sending a mouse event, so the path alone
    // decides what is pressed. The path starts at the canvas name. The frame stepped afterwards
    // lets the engine act on the press before the caller looks at the result.
    void Press(const std::string& path) {
        GameObject* object = app->GetEngine().FindObject(path);
        ASSERT_NE(object, nullptr) << path;
        Button* button = object->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->Press()) << path;
        app->StepPaced();
    }
    std::string TextAt(GameObject& root, const std::string& path) {
        GameObject* object = root.Find(path);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : std::string("<none>");
    }

    ClientManager& M() { return *ClientManager::Instance(); }
    // Reads the relation from the model behind the panel, which is what the client knows and not
    // what the server holds. A player without an entry counts as None, the same as one whose
    // relation has ended.
    Relation ClientRelationTo(FriendsUI& ui, uint32_t id) {
        const ClientChaRelation* rela = ui.GetModel().Find(id);
        return rela ? rela->_relation : Relation::None;
    }

    // Declared first and so destroyed last: the servers' data and the client's files both live in
    // this folder.
    TestTempDir dir;
    std::unique_ptr<ServerHandle> server;
    std::unique_ptr<WebAccess> web;
    std::unique_ptr<GameApp> app;
    bool connected = false;
    int loginResult = -1;
    std::vector<std::string> popups;
};

// The relations are set up once and left alone inside the language loop, so both languages show
// the same rows. Steps that change them, accepting and removing, come after the loop for that
// reason. A new step that alters a relation belongs there too.
TEST_F(FriendsPanelWindow, ShowsFriendsInEveryStatusRequestsAndThePopupsInBothLanguages) {
    ClientManager& m = M();
    ASSERT_TRUE(RunUntil([&] { return connected; }));
    m.RequestAccessGuestLogin();
    // The captcha belongs to an access key, so the key has to arrive before the captcha can be
    // looked up and sent with the guest login.
    ASSERT_TRUE(RunUntil([&] { return !m._loginData._gkey.empty(); }));
    RunFor(0.2);
    m.RequestGuestLogin(web->CaptchaOf(m._loginData._gkey));
    ASSERT_TRUE(RunUntil([&] { return loginResult >= 0; }, 20.0));
    ASSERT_EQ(loginResult, static_cast<int>(TeskResult::Ok));
    // Named, then the home scene loads the player's data (relations too).
    m.SendMasterData(ClientMasterMessages::SetName("Anong"));
    RunFor(0.3);
    ASSERT_TRUE(app->LoadScene("Home"));
    ASSERT_TRUE(app->RunUntilSettled(30.0));
    // Both parts are needed: the load flag for the relations, and the name because the other
    // players address their requests to "Anong".
    ASSERT_TRUE(RunUntil([&] { return m._loadData._isPlayerDataLoad && m._playerData._name == "Anong"; }));

    GameObject* canvas = app->GetEngine().FindObject(PopupManager::kCanvasName);
    ASSERT_NE(canvas, nullptr);
    FriendsUI* ui = FriendsUI::Open(*canvas);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetTab(), FriendsTab::Friends);

    // Friends in each status, a request each way and a blocked player.
    struct Other {
        const char* name;
        ActiveStatus status;  // None: not a friend
    };
    // The position in this table is used later as an index into players: 0 to 3 become friends, 4
    // sends a request, 5 receives one and 6 is blocked. Adding or reordering entries means
    // changing those indexes. One name is in Thai script, so a request by name is also made with
    // non-ASCII text.
    const Other others[] = {{"Somchai", ActiveStatus::Online}, {"Malee", ActiveStatus::Busy},
                            {"Preecha", ActiveStatus::InRoom}, {"Kanya", ActiveStatus::Offline},
                            {"Niran", ActiveStatus::None},     {"สมศรี", ActiveStatus::None},
                            {"Wichai", ActiveStatus::None}};
    std::vector<std::unique_ptr<RawPlayer>> players;
    for (const Other& other : others) {
        auto player = std::make_unique<RawPlayer>(server->Ports(), *web);
        // The device id comes from the count before the player is added, giving dev-0 to dev-6, so
        // no two players share one.
        ASSERT_TRUE(player->LogIn(std::string("dev-") + std::to_string(players.size()), other.name))
            << other.name;
        if (other.status != ActiveStatus::None) {
            player->RequestByName("Anong", Relation::FriReqTo);
            // The answer is given once the request has reached the client's model, and the next
            // wait sees the friendship come back before another player starts.
            ASSERT_TRUE(RunUntil([&] { return ClientRelationTo(*ui, player->id) == Relation::FriReqFrom; }));
            ASSERT_TRUE(ui->GetModel().AnswerRequest(player->id, true));
            ASSERT_TRUE(RunUntil([&] { return ClientRelationTo(*ui, player->id) == Relation::FriAccept; }));
        }
        players.push_back(std::move(player));
    }
    // The status in the table decided who becomes a friend; the actual statuses are set from here
    // on. Somchai needs no call, as a logged-in player is expected to show as online.
    players[1]->SetStatus(ActiveStatus::Busy);
    players[2]->SetStatus(ActiveStatus::InRoom);
    // The id is copied first because the next line destroys this player to take it offline. From
    // then on players[3] is null and offlineId has to be used instead.
    const uint32_t offlineId = players[3]->id;
    players[3].reset();
    players[4]->RequestByName("Anong", Relation::FriReqTo);
    ASSERT_EQ(ui->GetModel().RequestFriend(Relation::FriReqTo, "สมศรี"), "");
    ASSERT_EQ(ui->GetModel().RequestFriend(Relation::Block, "Wichai"), "");
    // These changes arrive independently of each other, so one wait covers them together. The
    // entries are looked up again on each check instead of keeping pointers while frames change
    // the model.
    ASSERT_TRUE(RunUntil([&] {
        const ClientChaRelation* offline = ui->GetModel().Find(offlineId);
        const ClientChaRelation* room = ui->GetModel().Find(players[2]->id);
        return offline && offline->_status == ActiveStatus::Offline && room &&
               room->_status == ActiveStatus::InRoom &&
               ClientRelationTo(*ui, players[4]->id) == Relation::FriReqFrom &&
               ClientRelationTo(*ui, players[5]->id) == Relation::FriReqTo &&
               ClientRelationTo(*ui, players[6]->id) == Relation::Block;
    }));
    const std::string panel = std::string(PopupManager::kCanvasName) + "/" + FriendsUI::kObjectName;

    for (const char* lang : {"en", "th"}) {
        ASSERT_TRUE(TeskLang::LoadLanguageResource(lang));
        // Shown again after the language is loaded, and put back on the friends tab, because the
        // previous round ended on the blocked tab.
        ui->ShowUI(true);
        ui->SetTab(FriendsTab::Friends);
        // Online, busy and in a room first, the offline friend at the end.
        const std::vector<uint32_t> friends{players[0]->id, players[1]->id, players[2]->id, offlineId};
        ASSERT_EQ(ui->GetRowIds(), friends) << lang;
        // In the same order as friends, so index 2 pairs players[2] with SID_IN_ROOM. Change both
        // lists together.
        const std::string statuses[] = {"SID_ONLINE", "SID_BUSY", "SID_IN_ROOM", "SID_OFFLINE"};
        for (size_t i = 0; i < friends.size(); ++i) {
            GameObject* row = ui->GetRow(friends[i]);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(TextAt(*row, "StatusTxt"), TeskLang::Translate(statuses[i])) << lang << " " << i;
        }
        Shot(std::string("friends-") + lang);

        // The context menu of the friend in a room offers to join it.
        ui->OnItemClick(players[2]->id);
        ASSERT_TRUE(ui->IsContextMenuShown());
        EXPECT_FALSE(canvas->Find(std::string(FriendsUI::kObjectName) + "/Menu/InviteBt")->IsActiveSelf());
        EXPECT_TRUE(canvas->Find(std::string(FriendsUI::kObjectName) + "/Menu/JoinRoomBt")->IsActiveSelf());
        Shot(std::string("friends-menu-") + lang);
        // Pressing the blocker behind the menu closes it, which leaves the panel free for the tab
        // buttons that follow.
        Press(panel + "/MenuBlocker");
        EXPECT_FALSE(ui->IsContextMenuShown());

        Press(panel + "/Dialog/RequestTabBt");
        ASSERT_EQ(ui->GetTab(), FriendsTab::Request);
        // The received request is expected above the sent one. Both share this tab, and the accept
        // button tells them apart: it is active on the received row, since the sender cannot
        // accept for the other side.
        const std::vector<uint32_t> requests{players[4]->id, players[5]->id};
        ASSERT_EQ(ui->GetRowIds(), requests) << lang;
        GameObject* received = ui->GetRow(players[4]->id);
        GameObject* sent = ui->GetRow(players[5]->id);
        ASSERT_TRUE(received && sent);
        EXPECT_TRUE(received->Find("AcceptBt")->IsActiveSelf());
        EXPECT_FALSE(sent->Find("AcceptBt")->IsActiveSelf());
        EXPECT_EQ(TextAt(*sent, "RelationTxt"), TeskLang::Translate("SID_SENT"));
        Shot(std::string("requests-") + lang);

        // The name entry for a friend request, with a name typed.
        Press(panel + "/Dialog/AddBt");
        AddRelationPopup* popup = ui->GetAddPopup();
        ASSERT_TRUE(popup && popup->IsShown());
        EXPECT_EQ(TextAt(popup->GetGameObject(), "Dialog/TitlePanel/Title/Text"),
                  TeskLang::Translate("SID_ADD_FRIEND"));
        popup->GetGameObject()
            .Find("Dialog/ContentPanel/NameInput")
            ->GetComponent<InputField>()
            ->SetText("Nobody");
        Shot(std::string("add-friend-") + lang);
        // Confirming an unknown name: the master's refusal as a popup.
        popups.clear();
        // The list of popups was emptied just before, so the first entry afterwards is the answer
        // to this press. The entry dialog is expected to close at once, while the refusal comes
        // later from the server and needs the wait.
        Press(panel + "/AddRelationPopup/Dialog/ContentPanel/AddBt");
        EXPECT_FALSE(popup->IsShown());
        ASSERT_TRUE(RunUntil([&] { return !popups.empty(); }));
        EXPECT_EQ(popups[0], "SID_FAIL:" + TeskLang::Translate("SID_USER_NOT_FOUND"));
        Shot(std::string("not-found-") + lang);
        // Answers the message popup before the test goes on to the blocked tab and the next
        // language.
        Press(std::string(PopupManager::kCanvasName) + "/PopupOk/Dialog/ContentPanel/OkBt");

        Press(panel + "/Dialog/BlockTabBt");
        ASSERT_EQ(ui->GetRowIds(), std::vector<uint32_t>{players[6]->id});
        Shot(std::string("blocked-") + lang);
    }

    // Accept on the received request's row makes the two friends.
    ui->SetTab(FriendsTab::Request);
    // A row's object is named after the player's id, which is how the path reaches one particular
    // accept button.
    Press(panel + "/Dialog/List/Viewport/Content/" + std::to_string(players[4]->id) + "/AcceptBt");
    ASSERT_TRUE(RunUntil([&] { return ClientRelationTo(*ui, players[4]->id) == Relation::FriAccept; }));
    // The accepted player has left the request tab, so the sent request is the one row remaining.
    // The line after it checks the friendship from the other player's side as well.
    EXPECT_EQ(ui->GetRowIds(), std::vector<uint32_t>{players[5]->id});
    EXPECT_EQ(players[4]->RelationTo(m._playerData._id), Relation::FriAccept);
    // Remove from the context menu ends the sent request on both sides.
    ui->OnItemClick(players[5]->id);
    Press(panel + "/Menu/RemoveBt");
    // That request was the last row of the tab, so an empty list shows the removal has come
    // through.
    ASSERT_TRUE(RunUntil([&] { return ui->GetRowIds().empty(); }));
    EXPECT_EQ(players[5]->RelationTo(m._playerData._id), Relation::None);
    // The close button hides the panel.
    Press(panel + "/Dialog/CloseBt");
    EXPECT_FALSE(ui->IsShown());
}

}  // namespace
