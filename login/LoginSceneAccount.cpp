// The login scene's account flows: e-mail login, sign-up, guest, the two
// sign-in providers, login results, the captcha and the name dialog.
#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "data/common/TCMMsgId.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskValidate.h"
#include "login/LoginScene.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/Sprite.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/control/InputField.h"

using namespace platform;

namespace {

// Cuts spaces, tabs, carriage returns and line feeds from both ends and keeps those inside. For "
// Ann Lee \n", first is 1 and last is 7, so substr(1, 7) gives "Ann Lee". Text made only of such
// characters gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // Cannot be npos here: the search above has already found a character to keep.
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Reads a field through its tracked reference. A reference that yields no field gives an empty
// string, so callers validate it like any other input.
std::string FieldText(const ObjectRef<InputField>& field) {
    const InputField* input = field.Get();
    return input ? input->GetText() : std::string();
}

// Gives the status a fixed text for the web error report in OnGgLoginFin. The switch has no
// default case, so a value without a case of its own leaves the switch and becomes "Unknown".
const char* GgStatusName(GgLoginStatus status) {
    switch (status) {
        case GgLoginStatus::SuccessCached:
            return "SuccessCached";
        case GgLoginStatus::Success:
            return "Success";
        case GgLoginStatus::ApiNotConnected:
            return "ApiNotConnected";
        case GgLoginStatus::Canceled:
            return "Canceled";
        case GgLoginStatus::Interrupted:
            return "Interrupted";
        case GgLoginStatus::InvalidAccount:
            return "InvalidAccount";
        case GgLoginStatus::Timeout:
            return "Timeout";
        case GgLoginStatus::DeveloperError:
            return "DeveloperError";
        case GgLoginStatus::InternalError:
            return "InternalError";
        case GgLoginStatus::NetworkError:
            return "NetworkError";
        case GgLoginStatus::Error:
            return "Error";
    }
    return "Unknown";
}

}  // namespace

// ---- E-mail login and the access requests ----

void LoginScene::OnLogin() {
    // Both texts are checked and sent exactly as typed, without trimming. The checks run before
    // the block screen goes up, so a refused entry leaves the form usable behind the message.
    const std::string email = FieldText(_emailInput);
    const std::string pw = FieldText(_pwInput);
    if (!TeskValidate::ValidateEmail(email)) {
        ShowOk("SID_ERROR", TeskLang::Translate("SID_EMAIL_INV_DESC"));
        return;
    }
    if (!TeskValidate::ValidatePassword(pw)) {
        ShowOk("SID_ERROR", TeskLang::Translate("SID_PW_INV_DESC"));
        return;
    }
    // OnLoginRes reads this flag to decide whether a failure may erase the stored login. A login
    // typed by the player must not count as automatic, so the flag is cleared before the request
    // goes out.
    _isDoAutoLogin = false;
    ShowBlock("SID_LOGIN");
    _cliMgr->RequestLogin(email, pw);
}

// Only requests access. The sign-up dialog is opened by OnCaptchaImg, when it is called for
// TCAccessType::SignUp with a usable picture; that call also takes the block screen down.
void LoginScene::OnSignUp() {
    ShowBlock("SID_LOADING");
    _cliMgr->RequestAccessSignUp();
}

// Works like OnSignUp, but leads to the ResetPassCode case of OnCaptchaImg.
void LoginScene::OnForgotPass() {
    ShowBlock("SID_LOADING");
    _cliMgr->RequestAccessResetPassCode();
}

// Works like OnSignUp, but leads to the Guest case of OnCaptchaImg. The guest login itself is
// requested later, in OnGuestSelect, together with the captcha text.
void LoginScene::OnGuestLogin() {
    ShowBlock("SID_LOADING");
    _cliMgr->RequestAccessGuestLogin();
}

// ---- Sign-in providers ----

void LoginScene::OnGgLogin() {
    // Without a manager no sign-in starts, so no result would come to take a block screen down.
    // The check therefore stands before ShowBlock.
    GgLoginManager* gg = _cliMgr->GetGgLoginMgr();
    if (!gg) return;
    ShowBlock("SID_LOGIN");
    gg->Login(static_cast<float>(GetEngine().GetTime().GetTime()));
}

void LoginScene::OnGgLoginFin(TeskResult res, GgLoginStatus status) {
    // None counts as success just as Ok does. The provider's sign-in is only the first half:
    // RequestGgLogin carries on with it, and the block screen from OnGgLogin stays up until
    // OnLoginRes hides it.
    if (res == TeskResult::None || res == TeskResult::Ok) {
        _isDoAutoLogin = false;
        _cliMgr->RequestGgLogin();
        return;
    }
    HideBlock();
    ShowOk("SID_ERROR", TeskLang::Translate("SID_LOGIN_FAIL"));
    // The player sees the same message for each failure, but Canceled and the general Error are
    // not reported. A Timeout, for example, is sent as the text "Timeout".
    if (status != GgLoginStatus::Canceled && status != GgLoginStatus::Error) {
        _cliMgr->SendWebErrorReport("GgLogin", GgStatusName(status));
    }
}

void LoginScene::OnFbLogin() {
    FbLoginManager* fb = _cliMgr->GetFbLoginMgr();
    if (!fb) return;
    ShowBlock("SID_LOGIN");
    fb->Login();
}

// Follows the same two steps as OnGgLoginFin: success goes on to RequestFbLogin under the block
// screen, and failure hides it and shows a message.
void LoginScene::OnFbLoginFin(TeskResult res, bool isHandleError, const std::string& data) {
    if (res == TeskResult::None || res == TeskResult::Ok) {
        _isDoAutoLogin = false;
        _cliMgr->RequestFbLogin();
        return;
    }
    HideBlock();
    ShowOk("SID_ERROR", TeskLang::Translate("SID_LOGIN_FAIL"));
    // With isHandleError set, the failure is shown to the player but not sent as a web report.
    if (!isHandleError) _cliMgr->SendWebErrorReport("FbLogin", data);
}

// ---- Captcha ----

std::shared_ptr<Sprite> LoginScene::DecodeCaptcha(const std::string& data) const {
    // The renderer takes a byte vector, so the characters of the string are copied into one.
    const std::vector<uint8_t> bytes(data.begin(), data.end());
    std::shared_ptr<Texture> texture = GetEngine().GetBackend().Renderer().LoadTexture("Captcha", bytes);
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return nullptr;
    // Each side is tested on its own, and the limit itself is allowed: 1024x1024 passes, while
    // 1025x40 is refused although it has far fewer pixels.
    if (texture->GetWidth() > kMaxCaptchaSide || texture->GetHeight() > kMaxCaptchaSide) {
        TeskLog::Log(LogLevel::Error, "[Captcha]\tpicture too large: " + std::to_string(texture->GetWidth()) +
                                          "x" + std::to_string(texture->GetHeight()));
        return nullptr;
    }
    return Sprite::Create(texture, {0.5f, 0.5f});
}

void LoginScene::OnCaptchaImg(TCAccessType accessType, const std::optional<std::string>& data) {
    HideBlock();
    // Absent data, empty data and bytes that DecodeCaptcha refuses all end as a null sprite, so
    // they share one failure message and no dialog opens without a picture.
    std::shared_ptr<Sprite> sprite = data && !data->empty() ? DecodeCaptcha(*data) : nullptr;
    if (!sprite) {
        ShowOk("SID_ERROR", TeskLang::Translate("SID_CONNECT_FAIL"));
        return;
    }
    // The access type the captcha was requested for selects the dialog. The picture is set before
    // Show, so the dialog does not appear with an earlier one. Types without a captcha dialog end
    // in the default case with the connection message.
    switch (accessType) {
        case TCAccessType::ResetPassCode:
            _resetPassCodeDlg._captchaPanel.SetImage(std::move(sprite));
            _resetPassCodeDlg.Show(true);
            break;
        case TCAccessType::Guest:
            _guestConfDlg._captchaPanel.SetImage(std::move(sprite));
            _guestConfDlg.Show(true);
            break;
        case TCAccessType::SignUp:
            _signupDlg._captchaPanel.SetImage(std::move(sprite));
            _signupDlg.Show(true);
            break;
        default:
            ShowOk("SID_ERROR", TeskLang::Translate("SID_CONNECT_FAIL"));
            break;
    }
}

// ---- Guest and sign-up dialogs ----

void LoginScene::OnGuestSelect(TeskSelect select) {
    if (select == TeskSelect::Cancel) {
        _guestConfDlg.Show(false);
        return;
    }
    // Answers other than Cancel and Yes change nothing and leave the dialog open.
    if (select != TeskSelect::Yes) return;
    const std::string captcha = _guestConfDlg._captchaPanel.GetText();
    // An empty captcha is refused locally, and the dialog stays open with its picture so that the
    // player can fill it in.
    if (captcha.empty()) {
        ShowOk("SID_ERROR", TeskLang::Translate("SID_CAPTCHA_WRONG"));
        return;
    }
    _isDoAutoLogin = false;
    ShowBlock("SID_LOGIN");
    _cliMgr->RequestGuestLogin(captcha);
    _guestConfDlg.Show(false);
}

void LoginScene::OnSignUpSelect(TeskSelect select) {
    if (select == TeskSelect::Cancel) {
        _signupDlg.Show(false);
        return;
    }
    if (select != TeskSelect::Yes) return;
    const std::string email = _signupDlg.GetEmail();
    const std::string pw = _signupDlg.GetPassword();
    const std::string captcha = _signupDlg._captchaPanel.GetText();
    // The chain stops at the first failed check, so the player gets one message at a time, and
    // null means that all passed. An invalid e-mail together with an empty captcha gives only
    // SID_EMAIL_INV_DESC. A new check belongs at the place where its message should take
    // precedence.
    const char* failure = !TeskValidate::ValidateEmail(email)   ? "SID_EMAIL_INV_DESC"
                          : !TeskValidate::ValidatePassword(pw) ? "SID_PW_INV_DESC"
                          : _signupDlg.GetConfirm() != pw       ? "SID_CONFIRM_PW_INV_DESC"
                          : captcha.empty()                     ? "SID_CAPTCHA_WRONG"
                                                                : nullptr;
    if (failure) {
        ShowOk("SID_ERROR", TeskLang::Translate(failure));
        return;
    }
    _isDoAutoLogin = false;
    ShowBlock("SID_SIGNUP");
    // The values were copied out of the dialog above, so closing it afterwards does not affect the
    // request.
    _cliMgr->RequestWebSignUp(email, pw, captcha);
    _signupDlg.Show(false);
}

// ---- Login result ----

void LoginScene::OnLoginRes(TeskResult res, const std::string& desc) {
    HideBlock();
    // Results are compared by number: TeskResult::Error and all values above it are failures, and
    // all values below it count as an accepted login. The position of a new enumerator therefore
    // decides how it is treated here.
    if (static_cast<int32_t>(res) >= static_cast<int32_t>(TeskResult::Error)) {
        _signupDlg.Show(false);
        // Only a token the web service itself refuses is dropped: a lost
        // answer, a rate limit or maintenance must not log the player out (a
        // guest could not get the account back on another device).
        if (_isDoAutoLogin && _cliMgr->_accessType == TCAccessType::ReLogin &&
            _cliMgr->_reLoginErrCode == kReLoginTokenRefused) {
            _cliMgr->ClearLoginData();
            // Written at once, so that an app ended right after this does not find the refused
            // token again at its next start.
            TeskPref::Save();
        }
        // Cleared only after the test above, which depends on it. From here on, later failures are
        // no longer treated as those of an automatic login.
        _isDoAutoLogin = false;
        ShowOk("SID_FAIL", desc);
        return;
    }
    _isDoAutoLogin = false;
    try {
        if (_cliMgr->_playerData._name.empty()) {
            // Collects the steps of the name dialog: "Show" here and one "EnterName:" entry per
            // attempt. HandleSetNameRes empties it once a name is accepted.
            _cliMgr->_setNameTrackArr.push_back("Show");
            // Stored now: a phone that ends the app in the name dialog still
            // logs in again on the next start.
            AfterLoginAccepted();
            _enterNameDlg.Show(true);
            return;
        }
        // A player who already has a name skips the dialog: the login is stored first, then the
        // home scene is loaded under a block screen.
        AfterLoginAccepted();
        ShowBlock("SID_LOADING");
        _cliMgr->LoadScene(TCScene::Home);
    } catch (const std::exception& e) {
        _cliMgr->SendWebErrorReport("EnterName", e.what());
        ShowOk("SID_FAIL", TeskLang::Translate("SID_ERROR"));
    }
}

// Runs twice for a player without a name: when the login is accepted and again when the name is.
// Only the write by TeskPref::Save is guarded, so a failed write is logged and the player still
// gets in; an exception from SaveLoginData reaches the caller's handler.
void LoginScene::AfterLoginAccepted() {
    _cliMgr->SaveLoginData();
    try {
        TeskPref::Save();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[Login]\tpref save failed: ") + e.what());
    }
}

// ---- Name ----

void LoginScene::ReportNameFailure(const std::string& what) {
    // Ends the session after an exception in OnEnterNameSelect. The logout message is sent before
    // Logout, in the same order as in that method's Cancel branch.
    _cliMgr->SendWebErrorReport("EnterName", what);
    _enterNameDlg.Show(false);
    _cliMgr->SendGameLogout();
    _cliMgr->Logout();
}

void LoginScene::OnEnterNameSelect(TeskSelect select) {
    // A player without a name is not taken to the home scene, so refusing to enter one logs the
    // player out.
    if (select == TeskSelect::Cancel) {
        _enterNameDlg.Show(false);
        _cliMgr->SendGameLogout();
        _cliMgr->Logout();
        return;
    }
    if (select != TeskSelect::Yes) return;
    try {
        const std::string typed = _enterNameDlg.GetName();
        // Records the raw text before trimming, so the track shows what was really typed,
        // including blanks at the ends.
        _cliMgr->_setNameTrackArr.push_back("EnterName:" + typed);
        const std::string name = Trim(typed);
        const int32_t refusal = TeskValidate::ValidateName(name);
        // Zero means the name is valid. Any other value is itself the id of the message to show,
        // hence the cast to TeskSid.
        if (refusal != 0) {
            ShowOk("SID_ERROR", TeskLang::Translate(static_cast<TeskSid>(refusal)));
            return;
        }
        ShowBlock("SID_LOADING");
        // Sends the trimmed name. The dialog stays open under the block screen until
        // HandleSetNameRes gets the answer, so a refused name can be corrected in place.
        _cliMgr->SendMasterData(ClientMasterMessages::SetName(name));
    } catch (const std::exception& e) {
        ReportNameFailure(e.what());
    }
}

void LoginScene::OnMsgReceived(const TeskNetPacket& packet) {
    try {
        TeskByte& reader = packet._frame->_streamData;
        // Rewinds the packet's stream, so that parsing starts at its first byte wherever an
        // earlier reader stopped.
        reader.ResetPointer();
        // The first byte must be MSG_RES and the second is the id of the request being answered;
        // the rest belongs to that request's handler. Messages of other kinds are left alone.
        if (static_cast<TCMMsgId>(reader.ReadByte()) != TCMMsgId::MSG_RES) return;
        const uint8_t requestId = reader.ReadByte();
        TeskLog::Log(LogLevel::Test, "[HandleMsgRes]\t" + TCMMsgIdText(requestId));
        if (static_cast<TCMMsgId>(requestId) == TCMMsgId::SET_NAME) HandleSetNameRes(reader);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[LoginScene]\tmaster message: ") + e.what());
    }
}

void LoginScene::HandleSetNameRes(TeskByte& reader) {
    // Comes before any read, so an exception while parsing, which OnMsgReceived catches, cannot
    // leave the block screen up.
    HideBlock();
    const uint8_t result = reader.ReadByte();
    // The result byte decides what follows it: from 2 upward an integer with the id of the refusal
    // text, for 0 and 1 the accepted name as a string. The reads must keep this order.
    if (result >= 2) {
        const auto sid = static_cast<TeskSid>(reader.ReadInt());
        ShowOk("SID_FAIL", TeskLang::Translate(sid));
        return;
    }
    // Takes the name from the answer, not from the input field, and stores it before
    // AfterLoginAccepted saves the login data.
    _cliMgr->_playerData._name = reader.ReadUTF8String();
    _enterNameDlg.Show(false);
    AfterLoginAccepted();
    _cliMgr->_setNameTrackArr = JsonNode::array();
    _cliMgr->LoadScene(TCScene::Home);
}
