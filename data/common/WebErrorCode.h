#pragma once

#include <cstdint>

// The "err" member of the web service's account answers. Shared by the
// client and the reference web service.
enum class WebErrorCode : int32_t {
    NoError = 0,
    Error = 1,
    LoginTooFast = 2,
    EmailOrPwWrong = 3,
    EmailExist = 4,
    EmailInvalid = 5,
    CaptchaWrong = 6,
    ExceedLimit = 7,
    CodeWrong = 8,
};
