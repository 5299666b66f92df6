/*
 * Runs the login screen, from connecting and accepting the terms to signing in, offline play and
 * the language choice. OnSceneAwake fetches the client manager and subscribes to its events, then
 * OnSceneStart builds the controls and acts on the connection's current state. OnConnected shows
 * the login or offline panel, and online it asks for the terms or tries the automatic sign-in. The
 * manager's lifetime is separate from the scene's, so what is hooked into it is unhooked through
 * Keep. _isInitUi marks that the controls have been set up.
 */
#include "login/LoginScene.h"

#include "client/ClientManager.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "login/LoginLinks.h"
#include "login/ui/LoginBind.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Subscription.h"
#include "platform/engine/resource/Sprite.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/panel/PanelStack.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiBlockScreen.h"

using namespace platform;

namespace {

constexpr const char* kClickSound = "Audio/Clicks_13";

}  // namespace

// Adds a handler to a manager's event and keeps a subscription that takes it off again. The
// manager may be gone by the time of removal, so the life token and the current instance are
// checked first. The event is captured by reference and must live as long as the manager: pass the
// manager's own events or those of objects it owns.
template <typename Event, typename Handler>
void LoginScene::SubscribeManaged(Event& event, Handler&& handler) {
    const auto id = event.Add(std::forward<Handler>(handler));
    ClientManager* manager = _cliMgr;
    Keep(Subscription([&event, id, manager, life = manager->GetLifeToken()] {
        if (!life.expired() && ClientManager::Instance() == manager) event.Remove(id);
    }));
}

// The manager is set before the last two calls, since both hook handlers into it. The controls do
// not exist yet, so an event can arrive early; OnConnected tests _isInitUi for that.
void LoginScene::OnSceneAwake() {
    Engine& engine = GetEngine();
    ThaiChessInit::EnsureCreated(engine);
    _cliMgr = &ClientManager::EnsureCreated(engine);
    SubscribeToManager();
    OfferAccountChooser();
}

void LoginScene::OfferAccountChooser() {
    _cliMgr->_simAccountChooser = [this](SignInProvider provider, std::vector<SimAccount> accounts,
                                         AccountChooserDlg::Chosen chosen) {
        // Without controls the chooser cannot open, so the request is answered at once with no
        // account and the sign-in is not left waiting.
        if (!_isInitUi) {
            chosen(std::nullopt);
            return;
        }
        // The block screen of the sign-in would cover the chooser; it comes
        // back while the chosen account signs in.
        HideBlock();
        _accountChooserDlg.Open(provider, std::move(accounts),
                                [this, chosen = std::move(chosen)](std::optional<SimAccount> account) {
                                    if (account) ShowBlock("SID_LOGIN");
                                    chosen(std::move(account));
                                });
    };
    ClientManager* manager = _cliMgr;
    // The stored callback captures this scene, so it must not stay behind in a manager that lives
    // longer. The checks match those in SubscribeManaged and leave a dead or replaced manager
    // untouched.
    Keep(Subscription([manager, life = manager->GetLifeToken()] {
        if (!life.expired() && ClientManager::Instance() == manager) manager->_simAccountChooser = nullptr;
    }));
}

void LoginScene::OnSceneDestroy() {
    // A sign-in waiting for the chooser ends as cancelled.
    _accountChooserDlg.Abandon();
}

void LoginScene::SubscribeToManager() {
    ClientManager& m = *_cliMgr;
    SubscribeManaged(m._onMasterMsgReceived, [this](const TeskNetPacket& p) { OnMsgReceived(p); });
    SubscribeManaged(m._onConnected, [this] { OnConnected(); });
    SubscribeManaged(m._onLoginRes, [this](TeskResult res, std::string desc) { OnLoginRes(res, desc); });
    SubscribeManaged(m._onCaptchaImg, [this](TCAccessType type, const std::optional<std::string>& data) {
        OnCaptchaImg(type, data);
    });
    SubscribeManaged(m._onResetPassCodeRes,
                     [this](bool isSuccess, std::string data) { OnResetPassCodeRes(isSuccess, data); });
    SubscribeManaged(m._onResetPassSubmitRes,
                     [this](bool isSuccess, std::string data) { OnResetPassSubmitRes(isSuccess, data); });
    // The adapters live as long as the manager that owns them.
    if (GgLoginManager* gg = m.GetGgLoginMgr()) {
        SubscribeManaged(gg->_onLoginFin,
                         [this](TeskResult res, GgLoginStatus status) { OnGgLoginFin(res, status); });
    }
    if (FbLoginManager* fb = m.GetFbLoginMgr()) {
        SubscribeManaged(fb->_onLoginFin, [this](TeskResult res, bool handled, std::string data) {
            OnFbLoginFin(res, handled, data);
        });
    }
}

void LoginScene::OnSceneStart() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopBgm();
    InitUi();
    // Must be set before the switch: OnConnected returns at once without it, and an already
    // connected client would be left with no panel.
    _isInitUi = true;
    switch (_cliMgr->_connectState) {
        case ConnectState::None:
        case ConnectState::Error:
            _cliMgr->Reconnect();
            break;
        case ConnectState::Connecting:
            ShowBlock("SID_CONNECTING");
            break;
        case ConnectState::Connected:
            // The connected event may have been raised before the controls existed, so its handler
            // is called directly.
            OnConnected();
            break;
    }
}

// Finds the controls by path under the canvas and wires them to this scene. Without a canvas it
// reports the error and wires nothing, so the references to panels and controls stay empty and
// later code has to test them.
void LoginScene::InitUi() {
    Engine& engine = GetEngine();
    _canvas = engine.FindObject(PopupManager::kCanvasName);
    GameObject* canvas = _canvas.Get();
    if (!canvas) {
        engine.ReportError("LoginScene: the scene has no Canvas");
        return;
    }
    LoginBind::Text(*canvas, "Title/Text", "SID_GAME_TITLE");
    LoginBind::Text(*canvas, "Title/Subtitle", "SID_GAME_SUBTITLE");

    _loginPanelTf = BindObject(*canvas, "LoginPanel");
    if (GameObject* panel = _loginPanelTf.Get()) {
        _emailInput = LoginBind::Field(*panel, "EmailInput", "SID_EMAIL");
        _pwInput = LoginBind::Field(*panel, "PwInput", "SID_PASSWORD");
        LoginBind::Button(*panel, "LoginBt", "SID_LOGIN", [this] { OnLogin(); });
        LoginBind::Button(*panel, "AccountRow/SignUpBt", "SID_SIGNUP", [this] { OnSignUp(); });
        LoginBind::Button(*panel, "AccountRow/ForgotPassBt", "SID_FORGOT_PASS", [this] { OnForgotPass(); });
        LoginBind::Text(*panel, "OrTxt", "SID_OR");
        LoginBind::Button(*panel, "GgLoginBt", "SID_LOGIN_GG", [this] { OnGgLogin(); });
        LoginBind::Button(*panel, "FbLoginBt", "SID_LOGIN_FB", [this] { OnFbLogin(); });
        LoginBind::Button(*panel, "GuestLoginBt", "SID_LOGIN_GUEST", [this] { OnGuestLogin(); });
        // Both panels start hidden; ShowPanels picks one once the client is connected.
        panel->SetActive(false);
    }
    _playPanelTf = BindObject(*canvas, "OfflinePanel");
    if (GameObject* panel = _playPanelTf.Get()) {
        LoginBind::Button(*panel, "PlayWithAIBt", "SID_PLAY_WITH_AI", [this] { OnPlayWithAI(); });
        LoginBind::Button(*panel, "PlayLocalBt", "SID_PLAY_LOCAL", [this] { OnPlayLocal(); });
        panel->SetActive(false);
    }
    LoginBind::Button(*canvas, "Footer/WebsiteBt", "SID_WEBSITE", [this] { _cliMgr->OpenWebsite(); });
    if (Button* exitBt =
            LoginBind::Button(*canvas, "Footer/ExitBt", "SID_EXIT", [this] { _cliMgr->Exit(); })) {
        exitBt->GetGameObject().SetActive(_cliMgr->_isTestMode);
    }
    InitLangDropdown(*canvas);
    InitDialogs(*canvas);
}

// Hands the shared panel stack to the dialogs found under the canvas, hides them and then listens
// for answers. The two password reset dialogs and the links of the terms dialog get their actions
// at Init, while the account chooser gets its callback each time it opens.
void LoginScene::InitDialogs(GameObject& canvas) {
    _panelStack = Bind<PanelStack>(canvas, "");
    PanelStack* stack = _panelStack.Get();
    if (GameObject* dlg = BindObject(canvas, "SignUpDlg")) _signupDlg.Init(*dlg, stack);
    if (GameObject* dlg = BindObject(canvas, "GuestConfirmDlg")) _guestConfDlg.Init(*dlg, stack);
    if (GameObject* dlg = BindObject(canvas, "ResetPassCodeDlg")) {
        _resetPassCodeDlg.Init(*dlg, stack,
                               {[this] { OnResetPassCodeReq(); }, [this] { OnResetPassHaveCode(); }});
    }
    if (GameObject* dlg = BindObject(canvas, "ResetPassSubmitDlg")) {
        _resetPassSubmitDlg.Init(*dlg, stack, [this] { OnResetPassSubmit(); });
    }
    if (GameObject* dlg = BindObject(canvas, "PolicyDlg")) {
        _policyDlg.Init(*dlg, stack,
                        {[this] { _cliMgr->OpenWebsite(LoginLinks::TosUrl(*_cliMgr)); },
                         [this] { _cliMgr->OpenWebsite(LoginLinks::PrivacyUrl(*_cliMgr)); }});
    }
    if (GameObject* dlg = BindObject(canvas, "AccountChooserDlg")) _accountChooserDlg.Init(*dlg, stack);
    if (GameObject* dlg = BindObject(canvas, "EnterNameDlg")) _enterNameDlg.Init(*dlg, stack);
    // The list includes dialogs whose object was not found, so Show(false) has to work without a
    // prior Init. A new dialog belongs here too if it is to start hidden.
    for (DlgBase* dlg : std::initializer_list<DlgBase*>{&_signupDlg, &_guestConfDlg, &_resetPassCodeDlg,
                                                        &_resetPassSubmitDlg, &_policyDlg,
                                                        &_accountChooserDlg, &_enterNameDlg}) {
        dlg->Show(false);
    }
    _signupDlg._onSelect.Add([this](TeskSelect select) { OnSignUpSelect(select); });
    _guestConfDlg._onSelect.Add([this](TeskSelect select) { OnGuestSelect(select); });
    _policyDlg._onSelect.Add([this](TeskSelect select) { OnPolicySelect(select); });
    _enterNameDlg._onSelect.Add([this](TeskSelect select) { OnEnterNameSelect(select); });
    _enterNameDlg._onShowFailure = [this](const std::string& what) {
        _cliMgr->SendWebErrorReport("EnterNameShow", what);
    };
}

void LoginScene::InitLangDropdown(GameObject& canvas) {
    Dropdown* dd = Bind<Dropdown>(canvas, "Footer/LangDd");
    _langDd = dd;
    if (!dd) return;
    TeskUui::InitDropdown(canvas.GetTransform(), "Footer/LangDd");
    dd->ClearOptions();
    // The dropdown's position is used as the TeskLang index in both directions, so English and
    // Thai must stand here in the order TeskLang counts them.
    dd->AddOptions({TeskLang::Translate("SID_LANG_NAME_EN"), TeskLang::Translate("SID_LANG_NAME_TH")});
    // Set without notifying and before the handler is added, so building the scene does not ask
    // about a language change.
    dd->SetValueWithoutNotify(TeskLang::GetLangIndex(_cliMgr->_settingsData._lang));
    dd->OnValueChanged().Add([this](int index) { OnLangChange(index); });
}

// True once the controls are set up, the client is connected and no block screen is up. A missing
// popup manager or block screen counts as not blocking, and an open dialog does not matter.
bool LoginScene::IsSettled() const {
    if (!_isInitUi) return false;
    if (_cliMgr->_connectState != ConnectState::Connected) return false;
    const PopupManager* popups = PopupManager::Instance();
    const TeskUuiBlockScreen* block = popups ? popups->GetBlockScreen() : nullptr;
    return !(block && block->GetGameObject().IsActiveSelf());
}

// ---- Small pieces ----

void LoginScene::ShowBlock(const char* sid, bool isHideBg) {
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    popups->ShowBlockScreen(TeskLang::Translate(sid), isHideBg);
    // The name dialog comes in front when shown; the block screen must still
    // cover it (a second OK would send the name twice).
    if (TeskUuiBlockScreen* block = popups->GetBlockScreen()) block->GetGameObject().SetAsLastSibling();
}

void LoginScene::HideBlock() {
    if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
}

void LoginScene::ShowOk(const char* titleSid, const std::string& text) {
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowOkPopup(TeskLang::Translate(titleSid), text);
}

// ---- Connection and terms ----

void LoginScene::ShowPanels() {
    const bool offline = _cliMgr->_isOfflineMode;
    if (_loginPanelTf) _loginPanelTf->SetActive(!offline);
    if (_playPanelTf) _playPanelTf->SetActive(offline);
}

// Runs from the manager's event and from OnSceneStart. The block screen is taken down where the
// player has to act next, and left as it is while an automatic sign-in runs.
void LoginScene::OnConnected() {
    if (!_isInitUi) return;
    ShowPanels();
    if (!_cliMgr->_isOfflineMode) {
        // With version 1 accepted and version 2 current the terms are shown; a device with no
        // stored value reads 0. The sign-in then waits for OnPolicySelect.
        if (TeskPref::GetInt("policyVer", 0) < _cliMgr->_policyVer) {
            HideBlock();
            _policyDlg.Show(true);
            return;
        }
        _isDoAutoLogin = _cliMgr->AutoLogin(false);
        if (_isDoAutoLogin) return;
    }
    HideBlock();
}

// Takes over where OnConnected stopped: Yes stores the accepted version and tries the sign-in held
// back there, Cancel exits the game, and any other answer just closes the dialog.
void LoginScene::OnPolicySelect(TeskSelect select) {
    _policyDlg.Show(false);
    if (select == TeskSelect::Cancel) {
        _cliMgr->Exit();
        return;
    }
    if (select != TeskSelect::Yes) return;
    TeskPref::SetInt("policyVer", _cliMgr->_policyVer);
    ShowBlock("SID_LOADING");
    _isDoAutoLogin = _cliMgr->AutoLogin(false);
    // With no automatic sign-in under way the player has to use the login panel, so the block
    // screen must not stay over it.
    if (!_isDoAutoLogin) HideBlock();
}

// ---- Offline play ----

void LoginScene::PlayLocal(ThaiChessPlayMode mode) {
    // LoadScene is told just the scene, so the play mode travels on the manager and has to be set
    // first.
    _cliMgr->_playMode = mode;
    _cliMgr->CalcLocalFindInfo();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySfx(kClickSound);
    _cliMgr->LoadScene(TCScene::Play);
}

void LoginScene::OnPlayWithAI() {
    PlayLocal(ThaiChessPlayMode::AI);
}

void LoginScene::OnPlayLocal() {
    PlayLocal(ThaiChessPlayMode::Local);
}

// ---- Language ----

void LoginScene::OnLangChange(int index) {
    const int current = TeskLang::GetLangIndex(_cliMgr->_settingsData._lang);
    if (index == current) return;
    Dropdown* dd = _langDd.Get();
    const std::string caption =
        dd && dd->GetCaptionText() ? dd->GetCaptionText()->GetText() : TeskLang::GetLang(index);
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    popups->ShowYesNoPopup(TeskLang::Translate("SID_CHNG_LANG"),
                           TeskText::Format(TeskLang::Translate("SID_CHNG_LANG_DESC"), caption),
                           [this, index, current](TeskSelect select, const std::any&) {
                               // The settings have not been touched yet, so a refusal just puts
                               // the dropdown back, without notifying so that OnLangChange does
                               // not run again. The dropdown is fetched anew since it may be gone
                               // when the answer comes.
                               if (select != TeskSelect::Yes) {
                                   if (Dropdown* shown = _langDd.Get()) shown->SetValueWithoutNotify(current);
                                   return;
                               }
                               _cliMgr->_settingsData._lang = TeskLang::GetLang(index);
                               _cliMgr->_settingsData.SaveToPrefs();
                               // The language is loaded before the scene, because texts are
                               // translated while the controls are built; loading the login scene
                               // again is what brings the new language to the screen.
                               _cliMgr->LoadLanguage();
                               _cliMgr->LoadScene(TCScene::Login);
                           });
}
