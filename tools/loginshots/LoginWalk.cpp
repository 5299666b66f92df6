/*
 * Drives a running game client from the terms dialog to the home scene, finding objects by their
 * scene path and acting on their button and input components. Run strings the steps together; a
 * helper that cannot do its part stores a text through Fail and returns false, which ends the walk
 * and leaves the message for GetError. WaitFor and Press step the game's frames, while Fill and
 * Shot step none themselves. Whatever the game has to bring about after a press is therefore
 * polled with WaitFor before the next picture or press.
 */
#include "tools/loginshots/LoginWalk.h"

#include <filesystem>

#include "app/GameApp.h"
#include "client/ClientManager.h"
#include "login/LoginScene.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"

using namespace platform;

namespace {

constexpr const char* kPopupOk = "Canvas/PopupOk/Dialog/ContentPanel/OkBt";
// Ends in a slash because the row's own object name is appended, as in ".../Content/sim-1001".
constexpr const char* kChooserRows = "Canvas/AccountChooserDlg/Dialog/Accounts/Viewport/Content/";

}  // namespace

const char* const LoginWalk::kTestCaptcha = "TEST5";

namespace {}  // namespace

// Returns false so that a caller can store the message and leave in one statement. A later call
// replaces the earlier text.
bool LoginWalk::Fail(std::string error) {
    _error = std::move(error);
    return false;
}

// An object that does not exist counts as not shown, so a wait may poll a path before its dialog
// has been created.
bool LoginWalk::IsShown(const std::string& path) const {
    const GameObject* object = _app->GetEngine().FindObject(path);
    return object && object->IsActiveInHierarchy();
}

bool LoginWalk::WaitFor(const std::string& what, const std::function<bool()>& done, double seconds) {
    // The limit is a number of frames, not clock time: at 60 frames a second, 30 seconds would be
    // 1800 steps, and frames that run slow stretch the real wait.
    const int frames = static_cast<int>(seconds * GameApp::kDefaultFrameRate);
    for (int i = 0; i < frames; ++i) {
        _app->StepPaced();
        // Tested before the condition, so that done() is not asked about a game that has already
        // quit.
        if (_app->GetEngine().HasQuit()) return Fail("the game quit while waiting for " + what);
        if (done()) {
            // A few frames more so that layouts and fades have settled.
            for (int j = 0; j < 6; ++j) _app->StepPaced();
            return true;
        }
    }
    return Fail("timed out waiting for " + what);
}

bool LoginWalk::Shot(const std::string& name) {
    std::filesystem::create_directories(_outDir);
    const std::string path = _outDir + "/" + name + "-" + _lang + ".png";
    std::string error;
    if (!_app->SaveScreenshot(path, error)) return Fail("cannot save " + path + ": " + error);
    return true;
}

bool LoginWalk::Press(const std::string& path) {
    GameObject* object = _app->GetEngine().FindObject(path);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    // A missing object, a missing Button and a press the button turns down all end in the same
    // message.
    if (!button || !button->Press()) return Fail("cannot press " + path);
    // Gives the game one frame after the press; anything that takes longer is left to a WaitFor in
    // Run.
    _app->StepPaced();
    return true;
}

bool LoginWalk::Fill(const std::string& path, const std::string& text) {
    GameObject* object = _app->GetEngine().FindObject(path);
    InputField* field = object ? object->GetComponent<InputField>() : nullptr;
    if (!field) return Fail("no field " + path);
    field->SetText(text);
    return true;
}

bool LoginWalk::Run() {
    // Looked up anew at each call, since the first waits start polling while there may be no scene
    // yet; that is why they test it for null.
    auto scene = [] { return LoginScene::Instance(); };
    // The first start also starts the embedded servers in a fresh data
    // folder, which takes long in a sanitizer build on a busy machine.
    if (!WaitFor(
            "the terms dialog", [&] { return scene() && IsShown("Canvas/PolicyDlg/Dialog"); }, 180.0))
        return false;
    if (!Shot("policy") || !Press("Canvas/PolicyDlg/Dialog/Buttons/AcceptBt")) return false;

    if (!WaitFor("the login panel", [&] { return scene() && scene()->IsSettled(); })) return false;
    if (!Fill("Canvas/LoginPanel/EmailInput", "player@example.com") || !Shot("login-panel")) return false;

    // A password that is too short: the failure popup.
    if (!Fill("Canvas/LoginPanel/PwInput", "12") || !Press("Canvas/LoginPanel/LoginBt")) return false;
    if (!WaitFor("the failure popup", [&] { return IsShown(kPopupOk); })) return false;
    if (!Shot("failure-popup") || !Press(kPopupOk)) return false;

    if (!Press("Canvas/LoginPanel/AccountRow/SignUpBt")) return false;
    // The open dialog alone is not enough: the picture must show the captcha, so the wait also
    // needs its image.
    if (!WaitFor("the sign-up dialog with its captcha", [&] {
            return IsShown("Canvas/SignUpDlg/Dialog") && scene()->GetSignUpDlg()._captchaPanel.HasImage();
        }))
        return false;
    // The sign-up with the embedded servers' test captcha, to the name
    // dialog, which logs out again on Cancel.
    if (!Fill("Canvas/SignUpDlg/Dialog/EmailInput", "new.player@example.com") ||
        !Fill("Canvas/SignUpDlg/Dialog/PwInput", "secret12") ||
        !Fill("Canvas/SignUpDlg/Dialog/ConfirmPwInput", "secret12") ||
        !Fill("Canvas/SignUpDlg/Dialog/CaptchaPanel/Input", kTestCaptcha) || !Shot("signup-captcha") ||
        !Press("Canvas/SignUpDlg/Dialog/Buttons/OkBt"))
        return false;
    if (!WaitFor("the name dialog after the sign-up", [&] { return IsShown("Canvas/EnterNameDlg/Dialog"); }))
        return false;
    if (!Shot("signup-name") || !Press("Canvas/EnterNameDlg/Dialog/Buttons/CancelBt")) return false;
    // The user id has to be back at 0 as well, so that the Google sign-in starts from a client
    // that is logged out.
    if (!WaitFor("the login panel after the logout",
                 [&] { return scene()->IsSettled() && ClientManager::Instance()->_loginData._userId == 0; }))
        return false;

    // Google through the identity-provider simulator's account chooser: a
    // new account without a name.
    if (!Press("Canvas/LoginPanel/GgLoginBt")) return false;
    if (!WaitFor("the account chooser",
                 [&] { return IsShown(std::string(kChooserRows) + "sim-1001") && scene()->IsSettled(); }))
        return false;
    if (!Shot("account-chooser") || !Press(std::string(kChooserRows) + "sim-1001")) return false;
    if (!WaitFor("the name dialog", [&] { return IsShown("Canvas/EnterNameDlg/Dialog"); })) return false;
    // The typed name follows the language, so the Thai pictures show Thai script in the field.
    if (!Fill("Canvas/EnterNameDlg/Dialog/NameInput", _lang == "th" ? "สมชาย" : "Somchai") ||
        !Shot("name-dialog") || !Press("Canvas/EnterNameDlg/Dialog/Buttons/OkBt"))
        return false;

    ClientManager* manager = ClientManager::Instance();
    // The current scene alone does not end the wait; the load must also be finished and the scene
    // settled, or the picture could catch a half-built screen.
    if (!WaitFor("the home scene", [&] {
            return manager->_curScene == TCScene::Home &&
                   !_app->GetEngine().GetSceneLoader().IsLoadPending() && _app->IsSceneSettled();
        }))
        return false;
    return Shot("home");
}
