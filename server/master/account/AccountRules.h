#pragma once

#include <cstdint>

#include "data/items/Obtain.h"
#include "data/quests/QuestEnums.h"
#include "server/master/account/AccountRecord.h"

class MasterCatalogue;

// The rules that change an account: grants, quest progress, the daily reset.
// Each works on the account in memory and records what it changed in
// `change`, so that the caller can store the change in one transaction and
// push exactly the changed entries.
namespace AccountRules {

// Days since 1970-01-01 on the calendar of UTC+7.
int32_t ThaiDay(int64_t tick);

// Whether a holding's unit counts as held now.
inline bool IsHeld(const Unit& unit, int64_t now) {
    return unit.CheckValid(now);
}

// Adds one granted unit onto a holding. With no valid holding the grant is
// stored, a duration becoming a Date; onto a holding it is added as given (a
// duration extends a Date from max(now, expiry), Numbers add up, Permanent
// absorbs); a grant that cannot be added replaces the holding. A Permanent
// holding carries the value 1.
Unit AddGrant(const Unit* holding, const Unit& grant, int64_t now);

void GrantItem(AccountRecord& account, AccountChange& change, const ChaItem& grant, int64_t now);
void GrantEffect(AccountRecord& account, AccountChange& change, const ChaEffect& grant, int64_t now);
// Currency, items and effects of the obtain.
void GrantObtain(AccountRecord& account, AccountChange& change, const Obtain& obtain, int64_t now);

// Whether every grant of the obtain is Permanent and already held (such an
// offer is not sold twice). False for an obtain that gives currency or
// nothing.
bool IsPermanentAndHeld(const AccountRecord& account, const Obtain& obtain, int64_t now);

// One step of condition `cond` on every quest that counts it, up to the
// target. A PerDo quest that reaches its target pays its reward at once and
// starts again from 0.
void AddQuestStep(AccountRecord& account, AccountChange& change, ConditionId cond, int64_t now);

// The daily reset of one account: DailyReset quests to 0 and not claimed,
// DailyReset skills to `skillUses` uses without cooldown, the match-coin
// allowance renewed; the last reset day becomes `today`.
void DailyReset(AccountRecord& account, AccountChange& change, const MasterCatalogue& catalogue,
                int32_t today, int32_t skillUses, int32_t matchCoinsPerDay);

}  // namespace AccountRules
