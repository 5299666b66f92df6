// The home scene's panels and the lobby actions that no single panel owns:
// command items, logout, a kick, the report and help.
#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "data/items/CommandItem.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskValidate.h"
#include "home/friends/FriendsUI.h"
#include "home/help/HelpDlg.h"
#include "home/lobby/LobbyUI.h"
#include "home/main/HomeUI.h"
#include "home/quests/QuestUI.h"
#include "home/scene/HomeMessages.h"
#include "home/scene/HomeScene.h"
#include "home/store/StoreUI.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/panel/PanelStack.h"
#include "play/panels/ProfileDlg.h"
#include "play/panels/SettingsUI.h"
#include "ui/audio/AudioManager.h"
#include "ui/popup/PopupManager.h"
#include "ui/report/ReportUI.h"

using namespace platform;

namespace {

constexpr const char* kClickSound = "Audio/Clicks_13";

}  // namespace

// Each panel is optional: if its object is not under the canvas, its pointer stays null and the
// matching Show method returns early. OnSceneAwake must have run, since the panels are handed
// *_cliMgr.
void HomeScene::BuildPanels(GameObject& canvas) {
    _canvas = &canvas;
    _panelStack = canvas.GetComponent<PanelStack>();
    // A canvas without a panel stack is given one here, so PushPanel and ClosePanel can work with
    // it.
    if (!_panelStack.Get()) _panelStack = &canvas.AddComponent<PanelStack>();
    if (GameObject* home = BindObject(canvas, "HomeUI")) {
        _homeUi = std::make_unique<HomeUI>();
        _homeUi->Init(*home, *this, *_cliMgr);
    }
    if (GameObject* store = BindObject(canvas, "StoreUI")) {
        _storeUi = std::make_unique<StoreUI>();
        _storeUi->Init(*store, *this, *_cliMgr);
    }
    if (GameObject* quest = BindObject(canvas, "QuestUI")) {
        _questUi = std::make_unique<QuestUI>();
        _questUi->Init(*quest, *this, *_cliMgr);
    }
    if (GameObject* report = BindObject(canvas, "ReportUI")) {
        _reportUi = std::make_unique<ReportUI>();
        // Runs when the form is submitted, so the type and detail are read at that moment and not
        // when the panel is built.
        _reportUi->Init(*report, [this] {
            if (!_reportUi) return;
            SendReport(_reportUi->GetSelectReportType(), _reportUi->GetReportDetail());
        });
        _reportUi->_onClose = [this] {
            if (GameObject* object = _reportUi->GetGameObject()) ClosePanel(*object);
        };
    }
    // The lobby's panels, and its popups (invitations) while the home scene is shown.
    LobbyUI::Attach(canvas);
    if (GameObject* help = BindObject(canvas, "HelpDlg")) {
        _helpDlg = std::make_unique<HelpDlg>();
        _helpDlg->Init(*help, *this);
    }
    _profileDlg = std::make_unique<ProfileDlg>();
    // Init looks for the dialog under the canvas itself. If it fails, the object is dropped, so
    // that a non-null _profileDlg means a usable dialog.
    if (!_profileDlg->Init(canvas, [this] {
            if (GameObject* object = _profileDlg->GetGameObject()) ClosePanel(*object);
        }))
        _profileDlg.reset();
    if (GameObject* settings = BindObject(canvas, "SettingsUI")) {
        // Unlike the panels held by unique_ptr, this one is a component owned by its game object,
        // so the scene keeps a tracked reference to it.
        auto& ui = settings->AddComponent<SettingsUI>();
        SettingsUI::Actions actions;
        actions.onClose = [this, settings] { ClosePanel(*settings); };
        actions.onLogOut = [this] { OnLogout(); };
        actions.onHelp = [this] { OnHelp(); };
        ui.Init(_cliMgr->_settingsData, true, false, std::move(actions));
        _settingsUi = &ui;
    }
    if (GameObject* dlg = BindObject(canvas, "EnterNameDlg")) {
        _enterNameDlg.Init(*dlg);
        _enterNameDlg._onSelect.Add([this](TeskSelect select) { OnEnterNameSel(select); });
        // Stays hidden until UseItem meets a name-changing item.
        _enterNameDlg.Show(false);
    }
}

void HomeScene::PushPanel(GameObject& panel, std::function<void()> onClosed) {
    PanelStack::Options options;
    // The main panel stays visible beneath whatever is opened on top of it.
    options.hideBelow = false;
    options.onClosed = std::move(onClosed);
    // The stack switches the panel on and keeps onClosed for when it is closed; without a stack
    // the panel is simply activated.
    if (PanelStack* stack = _panelStack.Get())
        stack->Push(panel, std::move(options));
    else
        panel.SetActive(true);
}

void HomeScene::ClosePanel(GameObject& panel) {
    PanelStack* stack = _panelStack.Get();
    if (stack && stack->Contains(panel)) {
        // Panels opened above this one are closed first, then the panel itself. With help opened
        // from settings, closing settings takes help down too.
        stack->PopTo(panel);
        stack->Pop();
        return;
    }
    // Covers a panel that was shown without the stack or has already left it.
    panel.SetActive(false);
}

// ---- Panels ----

void HomeScene::ShowProfileDlg() {
    if (!_profileDlg) return;
    // Refreshed before it is shown, so the dialog opens with the current name and stats.
    _profileDlg->UpdateUI(_cliMgr->_playerData._name, _cliMgr->_playerData._stats);
    if (GameObject* object = _profileDlg->GetGameObject()) PushPanel(*object);
}

void HomeScene::ShowStoreUI(ShopType shopType) {
    if (!_storeUi) return;
    GameObject* object = _storeUi->GetGameObject();
    if (!object) return;
    // OnHidden is tied to the stack's close event, so it also runs when the store is closed by
    // some way other than its own button.
    PushPanel(*object, [this] {
        if (_storeUi) _storeUi->OnHidden();
    });
    _storeUi->ShowUI(true);
    // The tab is chosen last, after the store has been pushed and shown.
    _storeUi->SetTab(shopType);
}

void HomeScene::ShowSettingsUI() {
    SettingsUI* settings = _settingsUi.Get();
    if (!settings) return;
    settings->UpdateUI();
    // Saved to disk at once: a phone may end the game before the next scene change.
    PushPanel(settings->GetGameObject(), [this] {
        // Runs on closing: the settings go into the preferences first, and Save then writes those
        // out. In the other order the latest changes would miss the write.
        _cliMgr->_settingsData.SaveToPrefs();
        try {
            TeskPref::Save();
        } catch (const std::exception& e) {
            // A failed write is logged here, so the exception does not escape into the panel stack
            // while it is closing the panel.
            TeskLog::Log(LogLevel::Error, std::string("[HomeScene]\tpref save failed: ") + e.what());
        }
    });
}

void HomeScene::ShowQuestUI() {
    if (!_questUi || !_questUi->GetGameObject()) return;
    PushPanel(*_questUi->GetGameObject());
    _questUi->ShowUI(true);
}

void HomeScene::ShowHelpDlg() {
    if (!_helpDlg || !_helpDlg->GetGameObject()) return;
    PushPanel(*_helpDlg->GetGameObject());
}

void HomeScene::ShowReportUI() {
    if (!_reportUi || !_reportUi->GetGameObject()) return;
    PushPanel(*_reportUi->GetGameObject());
}

void HomeScene::OpenFriends() {
    GameObject* canvas = _canvas.Get();
    if (!canvas) return;
    FriendsUI::Actions actions;
    // Closing the panel turns the badge off until the next relation change.
    actions.onClosed = [this] {
        _isShowFriendNotify = false;
        if (_homeUi) _homeUi->ShowFriendNotify(false);
    };
    // Inviting a friend and joining a friend's room go through the lobby,
    // which asks for the play settings and follows the answers.
    actions.onInvite = [](const ClientChaRelation& friendRela) {
        // The lobby is looked up at the moment of use, so no pointer to it is kept and a missing
        // lobby makes the action do nothing.
        if (LobbyUI* lobby = LobbyUI::Instance()) lobby->OnInvitePlay(friendRela._id);
    };
    actions.onJoinRoom = [](const ClientChaRelation& friendRela) {
        if (LobbyUI* lobby = LobbyUI::Instance()) lobby->OnJoinFriendRoom(friendRela._id);
    };
    // Opens on the requests tab while the badge is on, that is, when CalcFriendNotify found a
    // request and the panel has not been closed since.
    FriendsUI* friends = FriendsUI::Open(
        *canvas, _isShowFriendNotify ? FriendsTab::Request : FriendsTab::None, std::move(actions));
    // Open may return null, in which case nothing is pushed.
    if (friends) PushPanel(friends->GetGameObject());
}

void HomeScene::OpenLobby() {
    if (LobbyUI* lobby = LobbyUI::Instance()) lobby->OpenLobby();
}

// ---- Play ----

void HomeScene::OnPlayOnline() {
    OpenLobby();
}

// Both open the play-settings dialog; confirming it starts the match.
void HomeScene::OnPlayWithAI() {
    if (LobbyUI* lobby = LobbyUI::Instance()) lobby->OnPlayWithAI();
}

void HomeScene::OnPlayLocal() {
    if (LobbyUI* lobby = LobbyUI::Instance()) lobby->OnPlayLocal();
}

void HomeScene::LoadPlayScene() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySfx(kClickSound);
    _cliMgr->LoadScene(TCScene::Play);
}

// The lobby (LobbyService) opens the play scene once the host of a ready
// room is connected, and clears its waiting when that connection fails.
void HomeScene::OnHostConnected() {}

void HomeScene::OnHostDisconnected() {}

// ---- Command items ----

void HomeScene::UseItem(const ChaItem& item) {
    const ChaItem* held = nullptr;
    // The item passed in supplies just its id; the entry the player holds comes back through held,
    // and the steps below work on that one.
    const bool canUse = _cliMgr->CanUseItem(item.GetId(), held);
    // Gives null both when nothing is held and when the held item is not a command item; either
    // way the player gets the error popup.
    const auto command = held ? std::dynamic_pointer_cast<const CommandItem>(held->_item) : nullptr;
    if (!canUse || !command) {
        ShowOk("SID_ERROR", Tr("SID_CANNOT_USE_ITEM"));
        return;
    }
    if (command->_effect.IsEffect(EffectId::ChangeName)) {
        // Copied, because the answer comes later, from the dialog, when the held pointer may no
        // longer be valid.
        _useChaItem = *held;
        _enterNameDlg.Show(true);
        return;
    }
    if (command->_effect.IsEffect(EffectId::ResetStats)) {
        // The id is taken out now for the same reason: the popup's callback runs after this method
        // has returned.
        const uint32_t id = held->GetId();
        _cliMgr->_onPopup.Raise("SID_ALERT", Tr("SID_RESET_STATS_QUES"));
        if (PopupManager* popups = PopupManager::Instance()) {
            popups->ShowYesNoPopup(Tr("SID_ALERT"), Tr("SID_RESET_STATS_QUES"),
                                   [this, id](TeskSelect select, const std::any&) {
                                       // A reset needs no details, so the use data is an empty
                                       // object. No sends nothing.
                                       if (select == TeskSelect::Yes) SendUseItem(id, JsonNode::object());
                                   });
        }
        return;
    }
    // A command item with any other effect cannot be used from here.
    ShowOk("SID_ERROR", Tr("SID_CANNOT_USE_ITEM"));
}

void HomeScene::SendUseItem(uint32_t id, const JsonNode& dataNode) {
    // The answer arrives as MSG_RES and is handled in HandleMsgRes.
    _cliMgr->SendMasterData(HomeMessages::UseItem(id, dataNode));
}

// The name dialog stays open on a name the validation refuses; it closes
// once the request is sent, or on No.
void HomeScene::OnEnterNameSel(TeskSelect select) {
    // Yes without a remembered item sends nothing and just closes the dialog.
    if (select == TeskSelect::Yes && _useChaItem) {
        try {
            const std::string typed = _enterNameDlg.GetName();
            // Recorded as typed, before trimming and validation, so refused names are kept too.
            // Typing " Ann " records the spaces, while the name checked and sent is "Ann".
            _cliMgr->_setNameTrackArr.push_back("EnterName:" + typed);
            const std::string name(TeskValidate::TrimWhiteSpace(typed));
            // Zero means the name is accepted; any other value is the text id of the reason for
            // refusing it.
            if (const int32_t refusal = TeskValidate::ValidateName(name)) {
                ShowOk("SID_ERROR", TeskLang::Translate(static_cast<TeskSid>(refusal)));
                // Returns before the reset below, so the item is still remembered and the player
                // can try another name.
                return;
            }
            // Taken down in HandleMsgRes when the USE_ITEM answer arrives, whether the change
            // succeeded or failed.
            ShowBlock("SID_LOADING");
            JsonNode data = JsonNode::object();
            data["name"] = name;
            SendUseItem(_useChaItem->GetId(), data);
        } catch (const std::exception& e) {
            // After the report, control goes on to the lines below, so the dialog closes and the
            // item is forgotten here as well.
            _cliMgr->SendWebErrorReport("ChangeName", e.what());
        }
    }
    _useChaItem.reset();
    _enterNameDlg.Show(false);
}

// ---- Logout and kick ----

void HomeScene::OnLogout() {
    // The block screen stays up until LOGOUT_RES arrives and OnLogoutFin removes it.
    ShowBlock("SID_LOGOUT");
    _cliMgr->SendGameLogout();
}

void HomeScene::OnLogoutFin() {
    HideBlock();
    // Ends the session before the login scene is loaded. Both a requested logout and a kick finish
    // here.
    _cliMgr->Logout();
    _cliMgr->LoadScene(TCScene::Login);
}

void HomeScene::HandleKick(TeskByte& reader) {
    // The message carries a text id, not the finished text, so the reason appears in the player's
    // language.
    const std::string sid = reader.ReadUTF8String();
    const std::string text = Tr(sid);
    TeskLog::Log(LogLevel::Test, "[Popup]\tSID_ERROR\t" + text);
    _cliMgr->_onPopup.Raise("SID_ERROR", text);
    PopupManager* popups = PopupManager::Instance();
    if (!popups) {
        // With no popup there is no OK to wait for, so the player is logged out at once.
        OnLogoutFin();
        return;
    }
    // The popup may outlast this scene. The tracked reference is checked so that a late OK does
    // not call into a destroyed object.
    ObjectRef<Component> self(this);
    popups->ShowOkPopup(Tr("SID_ERROR"), text, [self, this](TeskSelect, const std::any&) {
        if (self.Get()) OnLogoutFin();
    });
}

// ---- Help and report ----

void HomeScene::OnHelp() {
    ShowHelpDlg();
}

void HomeScene::OnHowToPlay() {
    // Language index 1 opens the Thai page, and every other index opens the English one. The
    // constants are the defaults for the two configuration keys.
    const bool isThai = TeskLang::GetLangIndex(_cliMgr->_settingsData._lang) == 1;
    _cliMgr->OpenWebsite(isThai ? _cliMgr->GetConfigString("howToPlayThUrl", kHowToPlayThUrl)
                                : _cliMgr->GetConfigString("howToPlayEnUrl", kHowToPlayEnUrl));
}

void HomeScene::SendReport(int32_t reportType, const std::string& detail) {
    // Without a last game, a default JsonNode goes in its place, so a report can be sent before
    // any match has been played.
    const JsonNode lastGame = _cliMgr->_lastGameNode ? *_cliMgr->_lastGameNode : JsonNode();
    _cliMgr->SendMasterData(ClientMasterMessages::Report(reportType, detail, lastGame));
    // Closes as soon as the report is sent, without waiting for an answer.
    if (_reportUi && _reportUi->GetGameObject()) ClosePanel(*_reportUi->GetGameObject());
}
