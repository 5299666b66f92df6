#pragma once

#include <cstdint>
#include <string>

#include "data/player/PlayerEnums.h"

namespace platform {
class ProtectedStorage;
}  // namespace platform

// The stored login of this device. The login token and the access key are
// credentials: they go into the preferences only in protected form; a value
// written in clear by an older version is still read.
class LoginData {
public:
    static constexpr const char* kUserIdKey = "userId";
    static constexpr const char* kUserTypeKey = "userType";
    static constexpr const char* kLoginTokenKey = "loginToken";
    static constexpr const char* kGkeyKey = "gkey";

    uint32_t _userId = 0;
    UserType _userType = UserType::None;
    std::string _loginToken;
    std::string _gkey;

    void Clear() { *this = LoginData{}; }
    // Reads the four keys. False (and nothing read) when "userId" does not
    // parse as a uint32. A protected value that does not open reads as "".
    bool ReadFromPrefs(platform::ProtectedStorage& storage);
    // Writes the four keys; a credential that cannot be protected is not
    // written at all (never in clear).
    void SaveToPrefs(platform::ProtectedStorage& storage) const;
    static void DeleteFromPrefs();
};
