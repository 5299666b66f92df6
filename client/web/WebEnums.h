#pragma once

#include <cstdint>
#include <string>

#include "data/common/WebErrorCode.h"

// The account operation waiting for its access key.
enum class TCAccessType : int32_t {
    None = 0,
    Login = 1,
    SignUp = 2,
    GgLogin = 3,
    FbLogin = 4,
    Guest = 5,
    ReLogin = 6,
    ResetPassCode = 7,
};

enum class ServerStatus : int32_t { None = 0, Online = 1, Maintenance = 2 };

// The string id shown for an error code: "" for NoError, "SID_ERROR" for
// Error and any value without a text of its own.
std::string WebErrorCodeToStrId(int32_t errCode);
