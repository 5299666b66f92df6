#include "login/LoginScene.h"

#include "client/ClientManager.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "login/LoginLinks.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/Sprite.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiBlockScreen.h"

using namespace platform;

namespace {

constexpr const char* kClickSound = "Audio/Clicks_13";

template <typename EventT, typename Handler>
std::function<void()> Subscribe(EventT& event, Handler handler) {
    const auto id = event.Add(std::move(handler));
    return [&event, id] { event.Remove(id); };
}

}  // namespace

void LoginScene::Awake() {
    if (_instance && _instance != this) {
        GetGameObject().Destroy();
        return;
    }
    _instance = this;
    Engine& engine = GetEngine();
    ThaiChessInit::EnsureCreated(engine);
    _cliMgr = &ClientManager::EnsureCreated(engine);
    Subscribe();
}

void LoginScene::Subscribe() {
    ClientManager& m = *_cliMgr;
    _unsubscribes.push_back(
        ::Subscribe(m._onMasterMsgReceived, [this](const TeskNetPacket& p) { OnMsgReceived(p); }));
    _unsubscribes.push_back(::Subscribe(m._onConnected, [this] { OnConnected(); }));
    _unsubscribes.push_back(
        ::Subscribe(m._onLoginRes, [this](TeskResult res, std::string desc) { OnLoginRes(res, desc); }));
    _unsubscribes.push_back(::Subscribe(
        m._onCaptchaImg,
        [this](TCAccessType type, const std::optional<std::string>& data) { OnCaptchaImg(type, data); }));
    _unsubscribes.push_back(::Subscribe(m._onResetPassCodeRes, [this](bool isSuccess, std::string data) {
        OnResetPassCodeRes(isSuccess, data);
    }));
    _unsubscribes.push_back(::Subscribe(m._onResetPassSubmitRes, [this](bool isSuccess, std::string data) {
        OnResetPassSubmitRes(isSuccess, data);
    }));
    if (GgLoginManager* gg = m.GetGgLoginMgr()) {
        _unsubscribes.push_back(::Subscribe(
            gg->_onLoginFin, [this](TeskResult res, GgLoginStatus status) { OnGgLoginFin(res, status); }));
    }
    if (FbLoginManager* fb = m.GetFbLoginMgr()) {
        _unsubscribes.push_back(::Subscribe(
            fb->_onLoginFin,
            [this](TeskResult res, bool handled, std::string data) { OnFbLoginFin(res, handled, data); }));
    }
}

void LoginScene::Unsubscribe() {
    for (auto& undo : _unsubscribes) undo();
    _unsubscribes.clear();
}

void LoginScene::OnDestroy() {
    if (_instance != this) return;
    // The manager may already be gone when the whole engine shuts down.
    if (ClientManager::Instance() == _cliMgr) Unsubscribe();
    _unsubscribes.clear();
    _instance = nullptr;
}

void LoginScene::Start() {
    if (_instance != this) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->StopBgm();
    InitUi();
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
            OnConnected();
            break;
    }
}

void LoginScene::InitUi() {
    Engine& engine = GetEngine();
    _canvas = engine.FindObject(PopupManager::kCanvasName);
    GameObject* canvas = _canvas.Get();
    if (!canvas) {
        engine.ReportError("LoginScene: the scene has no Canvas");
        return;
    }
    Transform& tf = canvas->GetTransform();
    TeskUui::InitText(tf, "Title/Text", "SID_GAME_TITLE");
    TeskUui::InitText(tf, "Title/Subtitle", "SID_GAME_SUBTITLE");

    _loginPanelTf = canvas->Find("LoginPanel");
    if (GameObject* panel = _loginPanelTf.Get()) {
        Transform& p = panel->GetTransform();
        _emailInput = TeskUui::InitInputField(p, "EmailInput", "SID_EMAIL");
        _pwInput = TeskUui::InitInputField(p, "PwInput", "SID_PASSWORD");
        TeskUui::InitButton(
            p, "LoginBt", [this] { OnLogin(); }, "SID_LOGIN");
        TeskUui::InitButton(
            p, "AccountRow/SignUpBt", [this] { OnSignUp(); }, "SID_SIGNUP");
        TeskUui::InitButton(
            p, "AccountRow/ForgotPassBt", [this] { OnForgotPass(); }, "SID_FORGOT_PASS");
        TeskUui::InitText(p, "OrTxt", "SID_OR");
        TeskUui::InitButton(
            p, "GgLoginBt", [this] { OnGgLogin(); }, "SID_LOGIN_GG");
        TeskUui::InitButton(
            p, "FbLoginBt", [this] { OnFbLogin(); }, "SID_LOGIN_FB");
        TeskUui::InitButton(
            p, "GuestLoginBt", [this] { OnGuestLogin(); }, "SID_LOGIN_GUEST");
    }
    _playPanelTf = canvas->Find("OfflinePanel");
    if (GameObject* panel = _playPanelTf.Get()) {
        Transform& p = panel->GetTransform();
        TeskUui::InitButton(
            p, "PlayWithAIBt", [this] { OnPlayWithAI(); }, "SID_PLAY_WITH_AI");
        TeskUui::InitButton(
            p, "PlayLocalBt", [this] { OnPlayLocal(); }, "SID_PLAY_LOCAL");
        panel->SetActive(false);
    }
    if (_loginPanelTf) _loginPanelTf->SetActive(false);
    TeskUui::InitButton(
        tf, "Footer/WebsiteBt", [this] { _cliMgr->OpenWebsite(); }, "SID_WEBSITE");
    if (Button* exitBt = TeskUui::InitButton(
            tf, "Footer/ExitBt", [this] { _cliMgr->Exit(); }, "SID_EXIT")) {
        exitBt->GetGameObject().SetActive(_cliMgr->_isTestMode);
    }
    InitLangDropdown(tf);

    if (GameObject* dlg = canvas->Find("SignUpDlg")) _signupDlg.Init(*dlg);
    if (GameObject* dlg = canvas->Find("GuestConfirmDlg")) _guestConfDlg.Init(*dlg);
    if (GameObject* dlg = canvas->Find("ResetPassCodeDlg")) {
        _resetPassCodeDlg.Init(*dlg, {[this] { OnResetPassCodeReq(); }, [this] { OnResetPassHaveCode(); }});
    }
    if (GameObject* dlg = canvas->Find("ResetPassSubmitDlg")) {
        _resetPassSubmitDlg.Init(*dlg, [this] { OnResetPassSubmit(); });
    }
    if (GameObject* dlg = canvas->Find("PolicyDlg")) {
        _policyDlg.Init(*dlg, {[this] { _cliMgr->OpenWebsite(LoginLinks::TosUrl(*_cliMgr)); },
                               [this] { _cliMgr->OpenWebsite(LoginLinks::PrivacyUrl(*_cliMgr)); }});
    }
    if (GameObject* dlg = canvas->Find("EnterNameDlg")) _enterNameDlg.Init(*dlg);
    for (DlgBase* dlg : std::initializer_list<DlgBase*>{&_signupDlg, &_guestConfDlg, &_resetPassCodeDlg,
                                                        &_resetPassSubmitDlg, &_policyDlg, &_enterNameDlg}) {
        dlg->Show(false);
    }
    _signupDlg._onSelect.Add([this](TeskSelect select) { OnSignUpSelect(select); });
    _guestConfDlg._onSelect.Add([this](TeskSelect select) { OnGuestSelect(select); });
    _policyDlg._onSelect.Add([this](TeskSelect select) { OnPolicySelect(select); });
    _enterNameDlg._onSelect.Add([this](TeskSelect select) { OnEnterNameSelect(select); });
}

void LoginScene::InitLangDropdown(Transform& canvas) {
    Dropdown* dd = TeskUui::InitDropdown(canvas, "Footer/LangDd");
    _langDd = dd;
    if (!dd) return;
    dd->ClearOptions();
    dd->AddOptions({TeskLang::Translate("SID_LANG_NAME_EN"), TeskLang::Translate("SID_LANG_NAME_TH")});
    dd->SetValueWithoutNotify(TeskLang::GetLangIndex(_cliMgr->_settingsData._lang));
    dd->OnValueChanged().Add([this](int index) { OnLangChange(index); });
}

bool LoginScene::IsSettled() const {
    if (!_isInitUi) return false;
    if (_cliMgr->_connectState != ConnectState::Connected) return false;
    const PopupManager* popups = PopupManager::Instance();
    const TeskUuiBlockScreen* block = popups ? popups->GetBlockScreen() : nullptr;
    return !(block && block->GetGameObject().IsActiveSelf());
}

// ---- Small pieces ----

void LoginScene::ShowBlock(const char* sid, bool isHideBg) {
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowBlockScreen(TeskLang::Translate(sid), isHideBg);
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

void LoginScene::OnConnected() {
    if (!_isInitUi) return;
    ShowPanels();
    if (!_cliMgr->_isOfflineMode) {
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
    if (!_isDoAutoLogin) HideBlock();
}

// ---- Offline play ----

void LoginScene::PlayLocal(ThaiChessPlayMode mode) {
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
                               if (select != TeskSelect::Yes) {
                                   if (Dropdown* shown = _langDd.Get()) shown->SetValueWithoutNotify(current);
                                   return;
                               }
                               _cliMgr->_settingsData._lang = TeskLang::GetLang(index);
                               _cliMgr->_settingsData.SaveToPrefs();
                               _cliMgr->LoadLanguage();
                               _cliMgr->LoadScene(TCScene::Login);
                           });
}
