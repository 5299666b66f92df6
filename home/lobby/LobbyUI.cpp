/*
 * Builds a scene's lobby panels and turns their buttons into calls on the lobby service. Attach
 * creates the component, Build loads and wires the panels, and OnDestroy removes the
 * subscriptions. A play flow first sets the port's play mode, then opens the settings dialog
 * through OpenPlaySettings, and a confirmed dialog hands control to the model's OnPlaySettingsSel.
 * News travels the other way through the model's _onChanged and _onOpenJoin, which redraw the room
 * list and join popup or open a join.
 */
#include "home/lobby/LobbyUI.h"

#include <string>

#include "client/ClientManager.h"
#include "home/lobby/LobbyService.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

// A second call returns the existing controller and ignores its canvas, so there is one set of
// panels until OnDestroy clears _instance.
LobbyUI& LobbyUI::Attach(GameObject& canvas) {
    if (_instance) return *_instance;
    GameObject& root = canvas.GetEngine().CreateObject("Lobby", &canvas);
    LobbyUI& ui = root.AddComponent<LobbyUI>();
    ui.Build(root);
    return ui;
}

void LobbyUI::Build(GameObject& root) {
    _instance = this;
    _root = &root;
    Engine& engine = GetEngine();
    _service = &LobbyService::EnsureCreated(engine);
    LobbyModel& model = _service->Model();
    // Each panel is wired only if its prefab loads; a missing one is skipped and the others are
    // still built.
    if (GameObject* online = engine.InstantiatePath("UI/Lobby/PlayOnlineDlg", &root)) {
        Transform& tf = online->GetTransform();
        TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_PLAY_ONLINE");
        TeskUui::InitButton(
            tf, "Dialog/CloseBt", [this] { ShowDialog("PlayOnlineDlg", false); }, "");
        TeskUui::InitButton(
            tf, "Dialog/ContentPanel/QuickMatchBt", [this] { OnQuickMatch(); }, "SID_QUICK_MATCH");
        TeskUui::InitButton(
            tf, "Dialog/ContentPanel/PrivateMatchBt", [this] { OnPrivateRoom(); }, "SID_PRIVATE_MATCH");
        TeskUui::InitButton(
            tf, "Dialog/ContentPanel/PlayRoomBt", [this] { OnPlayRoom(); }, "SID_PLAY_ROOM");
        online->SetActive(false);
    }
    if (GameObject* list = engine.InstantiatePath("UI/Lobby/RoomListUI", &root)) {
        RoomListUI::Actions actions;
        actions.onChannel = [this] { ShowDialog("ChannelDlg", true); };
        actions.onCreate = [this](GameRoomTab tab) {
            // The viewed channel goes along with the mode: a non-zero id is preselected in the
            // dialog, and confirming then leaves the player's saved channel as it was.
            OpenPlaySettings(
                tab == GameRoomTab::Private ? PlaySettingMode::CreateRoom : PlaySettingMode::QuickMatch,
                _service->Model().ViewChannelId());
        };
        actions.onJoin = [this](const ClientRoomInfo& room) { OnJoin(room); };
        actions.onClose = [this] { _roomList.Show(false); };
        _roomList.Attach(*list, model, std::move(actions));
    }
    if (GameObject* channels = engine.InstantiatePath("UI/Lobby/ChannelDlg", &root)) {
        Transform& tf = channels->GetTransform();
        TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_CHANNEL");
        TeskUui::InitButton(
            tf, "Dialog/CloseBt", [this] { ShowDialog("ChannelDlg", false); }, "");
        for (int channel = 1; channel <= 3; ++channel) {
            const std::string path = "Dialog/ContentPanel/Channel" + std::to_string(channel) + "Bt";
            // The lambda copies channel because the loop is long over when the button is pressed.
            TeskUui::InitButton(
                tf, path,
                [this, channel] {
                    ShowDialog("ChannelDlg", false);
                    _service->Model().SetChannel(channel);
                },
                "");
            if (Text* label = TeskUui::InitText(tf, path + "/Text", "SID_CHANNEL"))
                label->SetText(label->GetText() + " " + std::to_string(channel));
        }
        channels->SetActive(false);
    }
    if (GameObject* settings = engine.InstantiatePath("UI/Lobby/PlaySettingsDlg", &root))
        _settingsDlg.Attach(*settings, *_service->Port());
    if (GameObject* join = engine.InstantiatePath("UI/Lobby/JoinRoomPopup", &root))
        _joinPopup.Attach(*join, model);
    // The callbacks hold this while the model outlives the scene, so both ids are kept for
    // OnDestroy to remove them.
    _changedSub = model._onChanged.Add([this] {
        _roomList.UpdateUi();
        _joinPopup.UpdateUi();
    });
    _openJoinSub = model._onOpenJoin.Add([this](const ClientRoomInfo& room) { OnJoin(room); });
}

void LobbyUI::OnDestroy() {
    // _service is a raw pointer, so it is checked against the current singleton before use; if the
    // service went first, its model must not be touched.
    if (_service && LobbyService::Instance() == _service) {
        _service->Model()._onChanged.Remove(_changedSub);
        _service->Model()._onOpenJoin.Remove(_openJoinSub);
    }
    if (_instance == this) _instance = nullptr;
}

void LobbyUI::ShowDialog(const char* name, bool isShow) {
    if (GameObject* root = _root.Get())
        if (GameObject* dialog = root->Find(name)) dialog->SetActive(isShow);
}

void LobbyUI::OpenLobby() {
    _service->Port()->PlayMode() = ThaiChessPlayMode::Online;
    ShowDialog("PlayOnlineDlg", true);
}

void LobbyUI::OnPlayWithAI() {
    _service->Port()->PlayMode() = ThaiChessPlayMode::AI;
    OpenPlaySettings(PlaySettingMode::Ai, 0);
}

void LobbyUI::OnPlayLocal() {
    _service->Port()->PlayMode() = ThaiChessPlayMode::Local;
    OpenPlaySettings(PlaySettingMode::Local, 0);
}

// Both are reached without the play-online dialog too (a script's "lobby
// quick" / "lobby private" from the home scene), so each sets the mode itself.
void LobbyUI::OnQuickMatch() {
    _service->Port()->PlayMode() = ThaiChessPlayMode::Online;
    ShowDialog("PlayOnlineDlg", false);
    OpenPlaySettings(PlaySettingMode::QuickMatch, 0);
}

void LobbyUI::OnPrivateRoom() {
    _service->Port()->PlayMode() = ThaiChessPlayMode::Online;
    ShowDialog("PlayOnlineDlg", false);
    OpenPlaySettings(PlaySettingMode::CreateRoom, 0);
}

void LobbyUI::OnPlayRoom() {
    ShowDialog("PlayOnlineDlg", false);
    OpenRoomList(GameRoomTab::Public);
}

void LobbyUI::OpenRoomList(GameRoomTab tab) {
    _roomList.Show(true);
    _service->Model().OpenRoomList(tab);
    _roomList.UpdateUi();
}

// Channel 0 means that no channel is imposed: the saved one is preselected and the confirmed one
// is saved. inviteFriendId is captured by value because the callback runs after this call has
// returned. Closing the dialog passes false, and the model is not called.
void LobbyUI::OpenPlaySettings(PlaySettingMode mode, int32_t channelId,
                               std::optional<uint32_t> inviteFriendId) {
    _settingsDlg.Setup(mode, channelId, [this, inviteFriendId](bool isConfirmed) {
        if (isConfirmed) _service->Model().OnPlaySettingsSel(inviteFriendId);
    });
}

void LobbyUI::OnInvitePlay(uint32_t friendId) {
    _service->Port()->PlayMode() = ThaiChessPlayMode::Online;
    OpenPlaySettings(PlaySettingMode::Invite, 0, friendId);
}

void LobbyUI::OnJoinFriendRoom(uint32_t friendId) {
    _service->Model().OnJoinFriendRoom(friendId);
}

// Joins from the room list and from the model's _onOpenJoin both end here, so the online mode is
// set before the popup opens whichever way the player came.
void LobbyUI::OnJoin(const ClientRoomInfo& room) {
    _service->Port()->PlayMode() = ThaiChessPlayMode::Online;
    _joinPopup.Open(room);
}
