/*
 * Builds the login dialogs and switches them on and off. Each Init calls Attach first, because the
 * field, button and captcha set-up that follows needs the _frame found there. Each Show override
 * then lets LoginDlgBase::Show put the dialog on the panel stack before it resets and focuses
 * fields. Answers leave through _onSelect or through the actions given to Init, and the input is
 * read afterwards with the getters. Button and back handlers capture `this`, so a dialog must stay
 * at its address for as long as they can be called.
 */
#include "login/dialogs/LoginDialogs.h"

#include "framework/lang/TeskLang.h"
#include "framework/log/TeskLog.h"
#include "login/ui/LoginBind.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/panel/PanelStack.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

// Has to run before Field and AddButton, which do nothing while _frame is empty. A null titleSid
// leaves the title as the scene has it.
void LoginDlgBase::Attach(GameObject& root, const char* titleSid, PanelStack* stack) {
    _gobj = &root;
    _stack = stack;
    _frame = BindObject(root, "Dialog");
    if (titleSid && _frame) LoginBind::Text(*_frame, "Title", titleSid);
}

void LoginDlgBase::Show(bool isShow) {
    GameObject* object = _gobj.Get();
    PanelStack* stack = _stack.Get();
    // Without a stack, as in the home scene, or before Attach, the plain DlgBase behaviour
    // applies.
    if (!object || !stack) {
        DlgBase::Show(isShow);
        return;
    }
    if (isShow) {
        PanelStack::Options options;
        // The login panel stays visible behind a dialog.
        options.hideBelow = false;
        // OnBack is virtual, so this one handler serves both kinds of dialog: those with _onSelect
        // report Cancel and leave the closing to a listener, the reset dialogs hide themselves.
        options.onBack = [this] {
            OnBack();
            return true;
        };
        stack->Push(*object, std::move(options));
        return;
    }
    // Closing takes two steps: with the policy dialog opened over sign-up, PopTo first brings
    // sign-up back to the top and Pop then removes sign-up itself. A dialog that is not on the
    // stack is just deactivated below.
    if (stack->PopTo(*object)) {
        stack->Pop();
        return;
    }
    object->SetActive(false);
}

// The result is null without a frame or when nothing is bound at `path`. Both strings become
// string_views, so neither may be null.
InputField* LoginDlgBase::Field(const char* path, const char* sid) {
    if (!_frame) return nullptr;
    return LoginBind::Field(*_frame, path, sid);
}

void LoginDlgBase::AddButton(const char* path, const char* sid, std::function<void()> action) {
    if (_frame) LoginBind::Button(*_frame, path, sid, std::move(action));
}

// A field that is not bound reads as "", so a caller cannot tell it from one left blank.
std::string LoginDlgBase::TextOf(const ObjectRef<InputField>& field) {
    const InputField* input = field.Get();
    return input ? input->GetText() : std::string();
}

void LoginDlgBase::Clear(const ObjectRef<InputField>& field) {
    if (InputField* input = field.Get()) input->SetTextWithoutNotify("");
}

void LoginDlgBase::Focus(const ObjectRef<InputField>& field) {
    if (InputField* input = field.Get()) input->ActivateInputField();
}

// ---- Sign-up ----

void SignUpDlg::Init(GameObject& root, PanelStack* stack) {
    Attach(root, "SID_SIGNUP", stack);
    _emailInput = Field("EmailInput", "SID_EMAIL");
    _pwInput = Field("PwInput", "SID_PASSWORD");
    _confirmPwInput = Field("ConfirmPwInput", "SID_CONFIRM_PW");
    if (_frame) {
        if (GameObject* panel = BindObject(*_frame, "CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    // OK neither checks the input nor closes the dialog; the listener reads the getters and
    // decides.
    AddButton("Buttons/OkBt", "SID_OK", [this] { _onSelect.Invoke(TeskSelect::Yes); });
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
}

void SignUpDlg::Show(bool isShow) {
    LoginDlgBase::Show(isShow);
    if (!isShow) return;
    // Secrets are emptied on showing, not on hiding, so a listener can still read them after
    // Show(false). The email stays for another try.
    Clear(_pwInput);
    Clear(_confirmPwInput);
    _captchaPanel.SetText("");
    Focus(_emailInput);
}

// ---- Guest ----

void GuestConfirmDlg::Init(GameObject& root, PanelStack* stack) {
    Attach(root, "SID_GUEST", stack);
    if (_frame) {
        LoginBind::Text(*_frame, "DescTxt", "SID_GUEST_DESC");
        if (GameObject* panel = BindObject(*_frame, "CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    AddButton("Buttons/OkBt", "SID_OK", [this] { _onSelect.Invoke(TeskSelect::Yes); });
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
}

void GuestConfirmDlg::Show(bool isShow) {
    LoginDlgBase::Show(isShow);
    // The code typed for an earlier picture must not be offered again; the picture itself is not
    // touched here.
    if (isShow) _captchaPanel.SetText("");
}

// ---- Password reset ----

void ResetPassCodeDlg::Init(GameObject& root, PanelStack* stack, Actions actions) {
    Attach(root, "SID_RESET_PASS_REQ", stack);
    _emailInput = Field("EmailInput", "SID_EMAIL");
    if (_frame) {
        if (GameObject* panel = BindObject(*_frame, "CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    // An empty function is allowed: the button then gets its text but no click handler.
    AddButton("Buttons/ReqCodeBt", "SID_REQ_RESET_CODE", std::move(actions.requestCode));
    AddButton("Buttons/HaveCodeBt", "SID_HAVE_CODE", std::move(actions.haveCode));
    // There is no _onSelect here, so cancel hides the dialog directly, just as the inherited
    // OnBack does.
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { Show(false); });
}

void ResetPassCodeDlg::Show(bool isShow) {
    LoginDlgBase::Show(isShow);
    if (!isShow) return;
    _captchaPanel.SetText("");
    Focus(_emailInput);
}

void ResetPassSubmitDlg::Init(GameObject& root, PanelStack* stack, std::function<void()> submit) {
    Attach(root, "SID_RESET_PASS_REQ", stack);
    _emailInput = Field("EmailInput", "SID_EMAIL");
    _newPwInput = Field("NewPwInput", "SID_NEW_PASS");
    _confirmPwInput = Field("ConfirmPwInput", "SID_CONFIRM_PW");
    _resetCodeInput = Field("ResetCodeInput", "SID_RESET_CODE");
    if (_frame) {
        if (GameObject* panel = BindObject(*_frame, "CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    AddButton("Buttons/SubmitBt", "SID_SUBMIT", std::move(submit));
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { Show(false); });
}

void ResetPassSubmitDlg::Show(bool isShow) {
    LoginDlgBase::Show(isShow);
    if (!isShow) return;
    Clear(_newPwInput);
    Clear(_confirmPwInput);
    Clear(_resetCodeInput);
    _captchaPanel.SetText("");
    // The email is not cleared above, so typing starts at the first field that is.
    Focus(_newPwInput);
}

// ---- Terms and policy ----

void PolicyDlg::Init(GameObject& root, PanelStack* stack, Links links) {
    Attach(root, "SID_TERMS_POLICY", stack);
    if (_frame) LoginBind::Text(*_frame, "DescTxt", "SID_TERMS_POLICY_DESC");
    // The links run without raising _onSelect, so opening a document does not count as an answer.
    AddButton("Links/TosBt", "SID_TOS", std::move(links.openTos));
    AddButton("Links/PrivacyBt", "SID_PRIVACY_POLICY", std::move(links.openPrivacy));
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
    AddButton("Buttons/AcceptBt", "SID_ACCEPT", [this] { _onSelect.Invoke(TeskSelect::Yes); });
}

// ---- Name ----

void EnterNameDlg::Init(GameObject& root, PanelStack* stack) {
    Attach(root, "SID_ENTER_NAME_DESC", stack);
    _nameInput = Field("NameInput", "SID_ENTER_NAME");
    if (_frame) {
        if (auto* rect = _frame->GetComponent<RectTransform>()) _oriAnchoredPos = rect->GetAnchoredPosition();
    }
    AddButton("Buttons/OkBt", "SID_OK", [this] { _onSelect.Invoke(TeskSelect::Yes); });
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
}

void EnterNameDlg::Show(bool isShow) {
    // Hiding needs none of the placement below, and the code after this check dereferences _gobj.
    if (!isShow || !_gobj) {
        LoginDlgBase::Show(isShow);
        return;
    }
    try {
        _gobj->SetAsLastSibling();
        LoginDlgBase::Show(true);
        const Application& app = _gobj->GetEngine().GetApplication();
        if (_frame && app.IsMobilePlatform()) {
            if (auto* rect = _frame->GetComponent<RectTransform>()) {
                // With both anchors and the pivot at (0.5, 1), the frame is placed by the middle
                // of its top edge, measured from the middle of the parent's top edge. Setting the
                // same values again on a later show changes nothing.
                rect->SetAnchorMin({0.5f, 1.0f});
                rect->SetAnchorMax({0.5f, 1.0f});
                rect->SetPivot({0.5f, 1.0f});
            }
        }
        Focus(_nameInput);
    } catch (const std::exception& e) {
        // Only std::exception is caught; the same text goes to the log and, if one is set, to the
        // callback.
        TeskLog::Log(LogLevel::Error, std::string("[EnterNameShow]\t") + e.what());
        if (_onShowFailure) _onShowFailure(e.what());
    }
}
