#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/session/ClientSessionEnums.h"
#include "client/signin/GgLoginManager.h"
#include "client/web/WebEnums.h"
#include "data/common/ClientEnums.h"
#include "login/chooser/AccountChooserDlg.h"
#include "login/dialogs/LoginDialogs.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/engine/scene/SceneController.h"
#include "ui/popup/TeskSelect.h"

namespace platform {
class Dropdown;
class InputField;
class PanelStack;
class Sprite;
}  // namespace platform

class ClientManager;
class TeskByte;
struct TeskNetPacket;

// The controller of the login scene, the application's first screen: it
// waits for the client manager's connection, has the player accept the terms
// when their version changed, logs in automatically with the stored login,
// and otherwise offers e-mail login, sign-up, password reset, Google and
// Facebook sign-in and guest play; a first login without a name asks for
// one. In offline mode only the two local games are offered. The stored
// login is written as soon as a login (or a name) is accepted. The dialogs
// open on the canvas's panel stack, so the back key closes the top one as
// its cancel button would.
class LoginScene : public platform::SceneController<LoginScene> {
public:
    // A captcha picture larger than this on either side is refused like a
    // missing one.
    static constexpr int kMaxCaptchaSide = 1024;
    // Web answer of ReLogin.php when it refuses the stored token itself.
    static constexpr int32_t kReLoginTokenRefused = 3;

    // The screen is built and nothing is being waited for: no block screen,
    // the connection is up (or offline).
    bool IsSettled() const override;

    // ---- Handlers (public so that tools and tests can reach them) ----
    void OnConnected();
    void OnPolicySelect(TeskSelect select);
    void OnLogin();
    void OnSignUp();
    void OnForgotPass();
    void OnGgLogin();
    void OnFbLogin();
    void OnGuestLogin();
    void OnPlayWithAI();
    void OnPlayLocal();
    void OnLangChange(int index);
    void OnLoginRes(TeskResult res, const std::string& desc);
    void OnCaptchaImg(TCAccessType accessType, const std::optional<std::string>& data);
    void OnGuestSelect(TeskSelect select);
    void OnSignUpSelect(TeskSelect select);
    void OnEnterNameSelect(TeskSelect select);
    void OnMsgReceived(const TeskNetPacket& packet);
    void OnResetPassCodeReq();
    void OnResetPassHaveCode();
    void OnResetPassSubmit();
    void OnResetPassCodeRes(bool isSuccess, const std::string& data);
    void OnResetPassSubmitRes(bool isSuccess, const std::string& data);
    void OnGgLoginFin(TeskResult res, GgLoginStatus status);
    void OnFbLoginFin(TeskResult res, bool isHandleError, const std::string& data);

    bool IsDoAutoLogin() const { return _isDoAutoLogin; }
    bool IsInitUi() const { return _isInitUi; }
    SignUpDlg& GetSignUpDlg() { return _signupDlg; }
    GuestConfirmDlg& GetGuestConfirmDlg() { return _guestConfDlg; }
    ResetPassCodeDlg& GetResetPassCodeDlg() { return _resetPassCodeDlg; }
    ResetPassSubmitDlg& GetResetPassSubmitDlg() { return _resetPassSubmitDlg; }
    PolicyDlg& GetPolicyDlg() { return _policyDlg; }
    EnterNameDlg& GetEnterNameDlg() { return _enterNameDlg; }
    AccountChooserDlg& GetAccountChooserDlg() { return _accountChooserDlg; }

    // Decodes captcha bytes into a sprite of the picture's full size, pivot in
    // the middle; none when they are no picture or one too large.
    std::shared_ptr<platform::Sprite> DecodeCaptcha(const std::string& data) const;

    platform::PanelStack* GetPanelStack() const { return _panelStack.Get(); }

protected:
    void OnSceneAwake() override;
    void OnSceneStart() override;
    void OnSceneDestroy() override;

private:
    void InitUi();
    void InitDialogs(platform::GameObject& canvas);
    void InitLangDropdown(platform::GameObject& canvas);
    void ShowBlock(const char* sid, bool isHideBg = false);
    void HideBlock();
    void ShowOk(const char* titleSid, const std::string& text);
    void ShowPanels();
    void PlayLocal(ThaiChessPlayMode mode);
    void AfterLoginAccepted();
    void HandleSetNameRes(TeskByte& reader);
    void ReportNameFailure(const std::string& what);
    void SubscribeToManager();
    void OfferAccountChooser();
    // Subscribes to an event that the client manager owns (its own or one
    // of its sign-in adapters'): the handler is removed when the scene ends,
    // unless the manager went first (the engine shutting down).
    template <typename Event, typename Handler>
    void SubscribeManaged(Event& event, Handler&& handler);

    ClientManager* _cliMgr = nullptr;
    platform::ObjectRef<platform::GameObject> _canvas;
    platform::ObjectRef<platform::InputField> _emailInput;
    platform::ObjectRef<platform::InputField> _pwInput;
    SignUpDlg _signupDlg;
    GuestConfirmDlg _guestConfDlg;
    ResetPassCodeDlg _resetPassCodeDlg;
    ResetPassSubmitDlg _resetPassSubmitDlg;
    EnterNameDlg _enterNameDlg;
    PolicyDlg _policyDlg;
    AccountChooserDlg _accountChooserDlg;
    platform::ObjectRef<platform::Dropdown> _langDd;
    platform::ObjectRef<platform::GameObject> _loginPanelTf;
    platform::ObjectRef<platform::GameObject> _playPanelTf;
    platform::ObjectRef<platform::PanelStack> _panelStack;
    bool _isInitUi = false;
    bool _isDoAutoLogin = false;
};
