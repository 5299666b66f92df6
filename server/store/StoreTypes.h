#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Account types as the client knows them (`UserType`).
enum class UserType : int32_t { None = 0, Guest = 1, App = 2, Gg = 3, Fb = 4 };

// How an account proves who it is. The key is the lower-cased e-mail, the
// hash of the guest's device, or the provider's subject.
enum class CredentialKind : int32_t { Email = 1, GuestDevice = 2, Google = 3, Facebook = 4 };

struct AccountRow {
    uint32_t id = 0;
    UserType type = UserType::None;
    std::string name;
    int64_t coin = 0;
    int64_t gem = 0;
    int32_t win = 0;
    int32_t lose = 0;
    int32_t draw = 0;
    int32_t leave = 0;
    double point = 0;
    double highestPoint = 0;
    int32_t lastResetDay = 0;
    int32_t matchCoinsLeft = 0;
    int64_t banEndTick = 0;
    int64_t createdTick = 0;
};

// A new account with its first credential; created in one transaction.
struct NewAccount {
    UserType type = UserType::None;
    CredentialKind kind = CredentialKind::Email;
    std::string credentialKey;
    std::string passwordHash;  // e-mail accounts only
    int64_t nowTick = 0;
    int32_t thaiDay = 0;  // the creation day, the first daily-reset day
};

struct CredentialRow {
    uint32_t accountId = 0;
    std::string passwordHash;
};

struct LoginTokenRow {
    std::string tokenHash;
    uint32_t accountId = 0;
    std::string sessionHash;
    int64_t expiresTick = 0;
};

// Life of an access key (gkey); see the web service's access-key rules.
enum class AccessKeyState : int32_t { Issued = 1, Used = 2, Authorised = 3, ResetFamily = 4, Consumed = 5 };

struct AccessKeyRow {
    std::string keyHash;
    std::string sessionHash;
    AccessKeyState state = AccessKeyState::Issued;
    int64_t expiresTick = 0;
    uint32_t accountId = 0;
    std::string clientId;
    bool captchaVerified = false;
};

struct ResetCodeRow {
    uint32_t accountId = 0;
    std::string salt;
    std::string codeHash;
    int64_t expiresTick = 0;
    int32_t wrongCount = 0;
};

struct ReportRow {
    int64_t id = 0;
    std::string kind;
    int64_t tick = 0;
    std::string address;
    std::string text;
};
