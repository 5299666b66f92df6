/*
 * Looks up the display text id for a numeric error code in a single switch.
 */
#include "client/web/WebEnums.h"

std::string WebErrorCodeToStrId(int32_t errCode) {
    // The cast accepts any int32, so a number without an enumerator simply matches no case and
    // reaches the return below the switch.
    switch (static_cast<WebErrorCode>(errCode)) {
        case WebErrorCode::NoError:
            return "";
        case WebErrorCode::Error:
            return "SID_ERROR";
        case WebErrorCode::LoginTooFast:
            return "SID_LOGIN_TOO_FAST";
        case WebErrorCode::EmailOrPwWrong:
            return "SID_EMAIL_PW_WRONG";
        case WebErrorCode::EmailExist:
            return "SID_EMAIL_USED";
        case WebErrorCode::EmailInvalid:
            return "SID_EMAIL_INV_DESC";
        case WebErrorCode::CaptchaWrong:
            return "SID_CAPTCHA_WRONG";
        case WebErrorCode::ExceedLimit:
            return "SID_ATTEMPT_EXCEED";
        case WebErrorCode::CodeWrong:
            return "SID_CODE_WRONG";
    }
    // With no default label above, a compiler that checks enum switches can point out an
    // enumerator without a case.
    return "SID_ERROR";
}
