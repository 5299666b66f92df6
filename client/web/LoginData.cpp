/*
 * Moves the device's login between memory and the preferences, with the two credentials passing
 * through ProtectedStorage in both directions. The user id decides whether a stored login exists
 * at all; a credential that is missing or cannot be opened only leaves its own field empty.
 */
#include "client/web/LoginData.h"

#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskParse.h"
#include "platform/secure/ProtectedStorage.h"

using namespace platform;

namespace {

std::string ReadCredential(ProtectedStorage& storage, const char* key) {
    const std::string stored = TeskPref::GetString(key, "");
    if (stored.empty()) return {};
    // The preference key is passed along here just as it is in SaveCredential, so both sides must
    // keep using the same name.
    auto value = storage.Unprotect(key, stored);
    if (!value) {
        TeskLog::LogFormat(LogLevel::Warning,
                           "[LoginData]\tThe stored {0} does not open with this device's key", key);
        return {};
    }
    return *value;
}

void SaveCredential(ProtectedStorage& storage, const char* key, const std::string& value) {
    // An empty credential is stored as plain empty text, which ReadCredential returns as empty
    // without calling Unprotect.
    if (value.empty()) {
        TeskPref::SetString(key, "");
        return;
    }
    auto stored = storage.Protect(key, value);
    if (stored) {
        TeskPref::SetString(key, *stored);
    } else {
        // Deleting the key keeps an earlier login's credential from remaining beside the newly
        // written user id.
        TeskPref::DeleteKey(key);
        TeskLog::LogFormat(LogLevel::Error, "[LoginData]\tThe {0} could not be protected and is not kept",
                           key);
    }
}

}  // namespace

bool LoginData::ReadFromPrefs(ProtectedStorage& storage) {
    auto userId = TeskParse::ToInteger<uint32_t>(TeskPref::GetString(kUserIdKey, ""));
    // Leaves before any field is assigned, so the object keeps its previous contents.
    if (!userId) return false;
    _userId = *userId;
    _userType = static_cast<UserType>(TeskPref::GetInt(kUserTypeKey, 0));
    _loginToken = ReadCredential(storage, kLoginTokenKey);
    _gkey = ReadCredential(storage, kGkeyKey);
    return true;
}

void LoginData::SaveToPrefs(ProtectedStorage& storage) const {
    TeskPref::SetString(kUserIdKey, std::to_string(_userId));
    TeskPref::SetInt(kUserTypeKey, static_cast<int32_t>(_userType));
    SaveCredential(storage, kLoginTokenKey, _loginToken);
    SaveCredential(storage, kGkeyKey, _gkey);
}

void LoginData::DeleteFromPrefs() {
    TeskPref::DeleteKey(kUserIdKey);
    TeskPref::DeleteKey(kUserTypeKey);
    TeskPref::DeleteKey(kLoginTokenKey);
    TeskPref::DeleteKey(kGkeyKey);
}
