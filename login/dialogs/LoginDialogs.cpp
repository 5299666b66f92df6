#include "login/dialogs/LoginDialogs.h"

#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

void LoginDlgBase::Attach(GameObject& root, const char* titleSid) {
    _gobj = &root;
    _frame = root.Find("Dialog");
    if (titleSid && _frame) TeskUui::InitText(_frame->GetTransform(), "Title", titleSid);
}

InputField* LoginDlgBase::Field(const char* path, const char* sid) {
    if (!_frame) return nullptr;
    return TeskUui::InitInputField(_frame->GetTransform(), path, sid);
}

void LoginDlgBase::AddButton(const char* path, const char* sid, std::function<void()> action) {
    if (_frame) TeskUui::InitButton(_frame->GetTransform(), path, std::move(action), sid);
}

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

void SignUpDlg::Init(GameObject& root) {
    Attach(root, "SID_SIGNUP");
    _emailInput = Field("EmailInput", "SID_EMAIL");
    _pwInput = Field("PwInput", "SID_PASSWORD");
    _confirmPwInput = Field("ConfirmPwInput", "SID_CONFIRM_PW");
    if (_frame) {
        if (GameObject* panel = _frame->Find("CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    AddButton("Buttons/OkBt", "SID_OK", [this] { _onSelect.Invoke(TeskSelect::Yes); });
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
}

void SignUpDlg::Show(bool isShow) {
    DlgBase::Show(isShow);
    if (!isShow) return;
    Clear(_pwInput);
    Clear(_confirmPwInput);
    _captchaPanel.SetText("");
    Focus(_emailInput);
}

// ---- Guest ----

void GuestConfirmDlg::Init(GameObject& root) {
    Attach(root, "SID_GUEST");
    if (_frame) {
        TeskUui::InitText(_frame->GetTransform(), "DescTxt", "SID_GUEST_DESC");
        if (GameObject* panel = _frame->Find("CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    AddButton("Buttons/OkBt", "SID_OK", [this] { _onSelect.Invoke(TeskSelect::Yes); });
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
}

void GuestConfirmDlg::Show(bool isShow) {
    DlgBase::Show(isShow);
    if (isShow) _captchaPanel.SetText("");
}

// ---- Password reset ----

void ResetPassCodeDlg::Init(GameObject& root, Actions actions) {
    Attach(root, "SID_RESET_PASS_REQ");
    _emailInput = Field("EmailInput", "SID_EMAIL");
    if (_frame) {
        if (GameObject* panel = _frame->Find("CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    AddButton("Buttons/ReqCodeBt", "SID_REQ_RESET_CODE", std::move(actions.requestCode));
    AddButton("Buttons/HaveCodeBt", "SID_HAVE_CODE", std::move(actions.haveCode));
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { Show(false); });
}

void ResetPassCodeDlg::Show(bool isShow) {
    DlgBase::Show(isShow);
    if (!isShow) return;
    _captchaPanel.SetText("");
    Focus(_emailInput);
}

void ResetPassSubmitDlg::Init(GameObject& root, std::function<void()> submit) {
    Attach(root, "SID_RESET_PASS_REQ");
    _emailInput = Field("EmailInput", "SID_EMAIL");
    _newPwInput = Field("NewPwInput", "SID_NEW_PASS");
    _confirmPwInput = Field("ConfirmPwInput", "SID_CONFIRM_PW");
    _resetCodeInput = Field("ResetCodeInput", "SID_RESET_CODE");
    if (_frame) {
        if (GameObject* panel = _frame->Find("CaptchaPanel")) _captchaPanel.Init(*panel);
    }
    AddButton("Buttons/SubmitBt", "SID_SUBMIT", std::move(submit));
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { Show(false); });
}

void ResetPassSubmitDlg::Show(bool isShow) {
    DlgBase::Show(isShow);
    if (!isShow) return;
    Clear(_newPwInput);
    Clear(_confirmPwInput);
    Clear(_resetCodeInput);
    _captchaPanel.SetText("");
    Focus(_newPwInput);
}

// ---- Terms and policy ----

void PolicyDlg::Init(GameObject& root, Links links) {
    Attach(root, "SID_TERMS_POLICY");
    if (_frame) TeskUui::InitText(_frame->GetTransform(), "DescTxt", "SID_TERMS_POLICY_DESC");
    AddButton("Links/TosBt", "SID_TOS", std::move(links.openTos));
    AddButton("Links/PrivacyBt", "SID_PRIVACY_POLICY", std::move(links.openPrivacy));
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
    AddButton("Buttons/AcceptBt", "SID_ACCEPT", [this] { _onSelect.Invoke(TeskSelect::Yes); });
}

// ---- Name ----

void EnterNameDlg::Init(GameObject& root) {
    Attach(root, "SID_ENTER_NAME_DESC");
    _nameInput = Field("NameInput", "SID_ENTER_NAME");
    if (_frame) {
        if (auto* rect = _frame->GetComponent<RectTransform>()) _oriAnchoredPos = rect->GetAnchoredPosition();
    }
    AddButton("Buttons/OkBt", "SID_OK", [this] { _onSelect.Invoke(TeskSelect::Yes); });
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { _onSelect.Invoke(TeskSelect::Cancel); });
}

void EnterNameDlg::Show(bool isShow) {
    DlgBase::Show(isShow);
    if (!isShow || !_gobj) return;
    const Application& app = _gobj->GetEngine().GetApplication();
    if (_frame && app.IsMobilePlatform()) {
        if (auto* rect = _frame->GetComponent<RectTransform>()) {
            rect->SetAnchorMin({0.5f, 1.0f});
            rect->SetAnchorMax({0.5f, 1.0f});
            rect->SetPivot({0.5f, 1.0f});
        }
    }
    Focus(_nameInput);
}
