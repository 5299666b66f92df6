#pragma once

#include <functional>
#include <string>

#include "login/dialogs/CaptchaPanel.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/TrackedObject.h"
#include "ui/helpers/DlgBase.h"
#include "ui/popup/TeskSelect.h"

namespace platform {
class GameObject;
class InputField;
class PanelStack;
class Text;
}  // namespace platform

// The account dialogs of the login scene. Each wraps a part of the scene's
// canvas ("Dialog" frame with its fields and buttons), shown and hidden as a
// whole. Dialogs that answer raise _onSelect; the reset dialogs call the
// actions they are given. With a panel stack a shown dialog sits on it, and
// the back key does what the dialog's cancel button does.

// Shared pieces: a dialog's title text and the text of one of its fields.
class LoginDlgBase : public DlgBase {
public:
    // `root` is the dialog's object; its frame is the child "Dialog".
    void Attach(platform::GameObject& root, const char* titleSid, platform::PanelStack* stack);
    // Shows the dialog on top of the stack, or closes it (and any dialog
    // opened over it).
    void Show(bool isShow) override;

protected:
    // What the back key does while the dialog is on top.
    virtual void OnBack() { Show(false); }

    platform::InputField* Field(const char* path, const char* sid);
    void AddButton(const char* path, const char* sid, std::function<void()> action);
    static std::string TextOf(const platform::ObjectRef<platform::InputField>& field);
    static void Clear(const platform::ObjectRef<platform::InputField>& field);
    static void Focus(const platform::ObjectRef<platform::InputField>& field);

    platform::ObjectRef<platform::GameObject> _frame;
    platform::ObjectRef<platform::PanelStack> _stack;
};

class SignUpDlg : public LoginDlgBase {
public:
    void Init(platform::GameObject& root, platform::PanelStack* stack);
    void Show(bool isShow) override;

    std::string GetEmail() const { return TextOf(_emailInput); }
    std::string GetPassword() const { return TextOf(_pwInput); }
    std::string GetConfirm() const { return TextOf(_confirmPwInput); }

    platform::ObjectRef<platform::InputField> _emailInput;
    platform::ObjectRef<platform::InputField> _pwInput;
    platform::ObjectRef<platform::InputField> _confirmPwInput;
    CaptchaPanel _captchaPanel;
    platform::EngineEvent<TeskSelect> _onSelect;

protected:
    void OnBack() override { _onSelect.Invoke(TeskSelect::Cancel); }
};

class GuestConfirmDlg : public LoginDlgBase {
public:
    void Init(platform::GameObject& root, platform::PanelStack* stack);
    void Show(bool isShow) override;

    CaptchaPanel _captchaPanel;
    platform::EngineEvent<TeskSelect> _onSelect;

protected:
    void OnBack() override { _onSelect.Invoke(TeskSelect::Cancel); }
};

class ResetPassCodeDlg : public LoginDlgBase {
public:
    struct Actions {
        std::function<void()> requestCode;
        std::function<void()> haveCode;
    };
    void Init(platform::GameObject& root, platform::PanelStack* stack, Actions actions);
    void Show(bool isShow) override;

    std::string GetEmail() const { return TextOf(_emailInput); }

    platform::ObjectRef<platform::InputField> _emailInput;
    CaptchaPanel _captchaPanel;
};

class ResetPassSubmitDlg : public LoginDlgBase {
public:
    void Init(platform::GameObject& root, platform::PanelStack* stack, std::function<void()> submit);
    // Shows the dialog with the new-password, confirmation, code and captcha
    // fields empty and the new password focused.
    void Show(bool isShow) override;

    std::string GetEmail() const { return TextOf(_emailInput); }
    std::string GetNewPassword() const { return TextOf(_newPwInput); }
    std::string GetConfirm() const { return TextOf(_confirmPwInput); }
    std::string GetResetCode() const { return TextOf(_resetCodeInput); }

    platform::ObjectRef<platform::InputField> _emailInput;
    platform::ObjectRef<platform::InputField> _newPwInput;
    platform::ObjectRef<platform::InputField> _confirmPwInput;
    platform::ObjectRef<platform::InputField> _resetCodeInput;
    CaptchaPanel _captchaPanel;
};

class PolicyDlg : public LoginDlgBase {
public:
    struct Links {
        std::function<void()> openTos;
        std::function<void()> openPrivacy;
    };
    void Init(platform::GameObject& root, platform::PanelStack* stack, Links links);

    platform::EngineEvent<TeskSelect> _onSelect;

protected:
    void OnBack() override { _onSelect.Invoke(TeskSelect::Cancel); }
};

// Also used by the home scene for a change of name.
class EnterNameDlg : public LoginDlgBase {
public:
    // Without a stack (the home scene's name change) it shows on its own.
    void Init(platform::GameObject& root, platform::PanelStack* stack = nullptr);
    // In front of its siblings; on touch platforms the frame hangs from the
    // top edge of the screen so that the on-screen keyboard does not cover
    // it. A failure while showing it is reported ("EnterNameShow") through
    // `onShowFailure`.
    void Show(bool isShow) override;

    std::string GetName() const { return TextOf(_nameInput); }

    platform::ObjectRef<platform::InputField> _nameInput;
    platform::Vector2 _oriAnchoredPos;
    platform::EngineEvent<TeskSelect> _onSelect;
    std::function<void(const std::string& what)> _onShowFailure;

protected:
    void OnBack() override { _onSelect.Invoke(TeskSelect::Cancel); }
};
