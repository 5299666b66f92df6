#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/items/ChaItem.h"
#include "data/player/ChaStats.h"
#include "data/player/PlayerEnums.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/units/ChaEffect.h"
#include "data/units/Currency.h"

class MasterCatalogue;

// One account's data as the master keeps it: the player records sent to the
// client plus the server's own bookkeeping.
struct AccountRecord {
    uint32_t id = 0;
    UserType type = UserType::None;
    std::string name;
    Currency ccy;
    ChaStats stats;
    ChaEffectDic effects;
    ChaItemDic items;
    ChaSkillDic skills;
    ChaQuestDic quests;
    // Thai day numbers (days since 1970-01-01 in UTC+7).
    int32_t lastResetDay = 0;
    int32_t lastOnlineDay = 0;
    int32_t matchCoinsLeft = 0;
    // Ticks; 0 when not banned.
    int64_t banEndTick = 0;

    // A new account of `type` with the catalogue's defaults, created on the
    // Thai day `today`.
    static AccountRecord CreateNew(const MasterCatalogue& catalogue, UserType type, int32_t today);
};

// The part of an account one request changes, written in one transaction.
// Holdings listed here are stored as given (a holding whose unit is no longer
// valid is stored too: it records the use or the expiry).
struct AccountChange {
    uint32_t accountId = 0;
    std::optional<std::string> name;
    std::optional<Currency> ccy;
    std::optional<ChaStats> stats;
    // By id; a later change of the same holding replaces the earlier one.
    ChaItemDic items;
    ChaEffectDic effects;
    ChaSkillDic skills;
    ChaQuestDic quests;
    std::optional<int32_t> lastResetDay;
    std::optional<int32_t> lastOnlineDay;
    std::optional<int32_t> matchCoinsLeft;
    std::optional<int64_t> banEndTick;

    bool HasHoldings() const {
        return !items.empty() || !effects.empty() || !skills.empty() || !quests.empty();
    }

    // Applies the change to an account held in memory.
    void ApplyTo(AccountRecord& account) const;
};
