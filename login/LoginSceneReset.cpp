// The login scene's password reset: a code by e-mail, then the new password
// with that code.
#include "client/ClientManager.h"
#include "client/web/WebEnums.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/util/TeskValidate.h"
#include "login/LoginScene.h"
#include "platform/ui/control/InputField.h"

using namespace platform;

namespace {

// The error code of a reset answer: 1 unless the body is JSON.
int32_t ResetErrCode(const std::string& data) {
    // A body that is no JSON, or JSON other than an object (an array, a bare number), counts as
    // WebErrorCode::Error. {"err":5} gives 5, and an object without "err" gives the default 0.
    auto node = TeskJson::TryParse(data);
    if (!node || !node->is_object()) return static_cast<int32_t>(WebErrorCode::Error);
    return TeskJson::GetInt(*node, "err", 0);
}

}  // namespace

void LoginScene::OnResetPassCodeReq() {
    const std::string email = _resetPassCodeDlg.GetEmail();
    const std::string captcha = _resetPassCodeDlg._captchaPanel.GetText();
    // The first failed check supplies the message and null means that both passed. Nothing is sent
    // on a failure, and the dialog stays open for a correction.
    const char* failure = !TeskValidate::ValidateEmail(email) ? "SID_EMAIL_INV_DESC"
                          : captcha.empty()                   ? "SID_CAPTCHA_WRONG"
                                                              : nullptr;
    if (failure) {
        ShowOk("SID_ERROR", TeskLang::Translate(failure));
        return;
    }
    ShowBlock("SID_REQUESTING");
    _cliMgr->RequestResetPassCode(email, captcha);
    _resetPassCodeDlg.Show(false);
}

void LoginScene::OnResetPassCodeRes(bool isSuccess, const std::string& data) {
    HideBlock();
    // A failed request gets the general text and its body is not parsed. A successful one can
    // still carry a refusal, so the error code inside the body decides.
    if (!isSuccess) {
        ShowOk("SID_FAIL", TeskLang::Translate("SID_ERROR"));
        return;
    }
    const int32_t err = ResetErrCode(data);
    if (err == static_cast<int32_t>(WebErrorCode::NoError)) {
        _resetPassSubmitDlg.Show(false);
        ShowOk("SID_SUCCESS", TeskLang::Translate("SID_RESET_CODE_SENT"));
        return;
    }
    ShowOk("SID_FAIL", TeskLang::Translate(WebErrorCodeToStrId(err)));
}

// Moves on to the second dialog and carries over the picture, the e-mail and the captcha text, so
// the player need not type them again. TakeImage empties the first panel, so the picture is shown
// in one dialog at a time.
void LoginScene::OnResetPassHaveCode() {
    _resetPassCodeDlg.Show(false);
    _resetPassSubmitDlg.Show(true);
    _resetPassSubmitDlg._captchaPanel.SetImage(_resetPassCodeDlg._captchaPanel.TakeImage());
    if (InputField* email = _resetPassSubmitDlg._emailInput.Get()) {
        email->SetTextWithoutNotify(_resetPassCodeDlg.GetEmail());
    }
    _resetPassSubmitDlg._captchaPanel.SetText(_resetPassCodeDlg._captchaPanel.GetText());
}

void LoginScene::OnResetPassSubmit() {
    ResetPassSubmitDlg& dlg = _resetPassSubmitDlg;
    const std::string email = dlg.GetEmail();
    const std::string pw = dlg.GetNewPassword();
    const std::string code = dlg.GetResetCode();
    const std::string captcha = dlg._captchaPanel.GetText();
    // Checks run in this order and stop at the first failure. The confirmation is compared only
    // once the password itself is valid: a password that is invalid and also mismatched gives
    // SID_PW_INV_DESC.
    const char* failure = !TeskValidate::ValidateEmail(email)   ? "SID_EMAIL_INV_DESC"
                          : !TeskValidate::ValidatePassword(pw) ? "SID_PW_INV_DESC"
                          : dlg.GetConfirm() != pw              ? "SID_CONFIRM_PW_INV_DESC"
                          : code.empty()                        ? "SID_PLS_FILL_RESET_CODE"
                          : captcha.empty()                     ? "SID_CAPTCHA_WRONG"
                                                                : nullptr;
    if (failure) {
        ShowOk("SID_ERROR", TeskLang::Translate(failure));
        return;
    }
    ShowBlock("SID_SUBMITTING");
    // Unlike OnResetPassCodeReq, this leaves its dialog open. OnResetPassSubmitRes closes it when
    // the outcome is final, so after another error the player can correct one field and submit
    // again.
    _cliMgr->RequestResetPassSubmit(email, pw, code, captcha);
}

void LoginScene::OnResetPassSubmitRes(bool isSuccess, const std::string& data) {
    HideBlock();
    if (!isSuccess) {
        ShowOk("SID_FAIL", TeskLang::Translate("SID_ERROR"));
        return;
    }
    const int32_t err = ResetErrCode(data);
    // Further tries with this dialog are pointless once the limit is exceeded, so it closes here
    // although the reset failed.
    if (err == static_cast<int32_t>(WebErrorCode::ExceedLimit)) {
        _resetPassSubmitDlg.Show(false);
        ShowOk("SID_FAIL", TeskLang::Translate("SID_ATTEMPT_EXCEED"));
        return;
    }
    if (err == static_cast<int32_t>(WebErrorCode::NoError)) {
        _resetPassSubmitDlg.Show(false);
        ShowOk("SID_SUCCESS", TeskLang::Translate("SID_RESET_PASS_SUCCESS"));
        return;
    }
    // The remaining errors show their own text and leave the dialog open with its entries.
    ShowOk("SID_FAIL", TeskLang::Translate(WebErrorCodeToStrId(err)));
}
