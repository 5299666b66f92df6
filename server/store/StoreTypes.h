#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/player/PlayerEnums.h"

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
    int32_t lastOnlineDay = 0;
    // Whether the master has given the account its first holdings.
    bool masterSeeded = false;
};

// One side of a relation between two accounts: how `otherId` stands to
// `accountId` (the `Relation` numbers; 0 = none). The other account's name
// is filled when relations are listed.
struct RelationRow {
    uint32_t accountId = 0;
    uint32_t otherId = 0;
    int32_t relation = 0;
    std::string otherName;
};

// One holding of an account as the master keeps it: an item, effect, skill
// or quest progress, stored as the record's JSON text.
struct HoldingRow {
    int32_t kind = 0;
    uint32_t holdingId = 0;
    std::string body;
};

struct StatsRow {
    int32_t win = 0;
    int32_t lose = 0;
    int32_t draw = 0;
    int32_t leave = 0;
    double point = 0;
    double highestPoint = 0;
};

// What one master request changes in an account; absent members stay as
// they are, holdings are written as given (inserted or replaced).
struct AccountChangeRow {
    uint32_t accountId = 0;
    std::optional<std::string> name;
    std::optional<int64_t> coin;
    std::optional<int64_t> gem;
    std::optional<StatsRow> stats;
    std::optional<int32_t> lastResetDay;
    std::optional<int32_t> lastOnlineDay;
    std::optional<int32_t> matchCoinsLeft;
    std::optional<int64_t> banEndTick;
    std::optional<bool> masterSeeded;
    std::vector<HoldingRow> holdings;
};

enum class ChangeResult { Ok, NameTaken, NoAccount };

// One finished match as the master stored it: the host's report as JSON and
// the accounts that played it.
struct MatchResultRow {
    int64_t roomId = 0;
    int32_t matchNumber = 0;
    int64_t tick = 0;
    std::string body;
    std::vector<uint32_t> players;
};

enum class MatchResultStored { Stored, AlreadyStored, Failed };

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
