/*
 * Applies grants, quest steps and the daily reset to an account in memory, writing each result
 * both into the account and into the change. The change carries final values, not differences, so
 * several rules can run in sequence on the same pair and the last value stands. Item and effect
 * grants share the unit arithmetic of AddGrant, and quest rewards reach it through GrantObtain.
 * The current time or day is passed in by the caller; no clock is read here.
 */
#include "server/master/account/AccountRules.h"

#include "framework/util/TeskDateTime.h"
#include "server/master/catalogue/MasterCatalogue.h"

namespace AccountRules {

int32_t ThaiDay(int64_t tick) {
    const int64_t unixSec = (tick - TeskDateTime::UnixEpochTick) / TeskDateTime::TicksPerSecond;
    // The shift comes before the division, so the day changes at 17:00 UTC: 61199 s becomes 86399
    // and day 0, 61200 s becomes 86400 and day 1. A shifted value of -1 gives -((1 + 86399) /
    // 86400) = -1, where plain division would give 0.
    const int64_t shifted = unixSec + 7 * 3600;
    // Floor division, so that moments before 1970 count correctly.
    return static_cast<int32_t>(shifted >= 0 ? shifted / 86400 : -((-shifted + 86399) / 86400));
}

Unit AddGrant(const Unit* holding, const Unit& grant, int64_t now) {
    Unit fresh = grant;
    if (fresh._type == UnitType::Permanent) fresh._val = 1;
    // Only the copy is converted; `grant` keeps its duration, which the Add below needs in order
    // to extend a Date.
    fresh.UnitTimeToDate(now);
    if (!holding || !holding->CheckValid(now)) return fresh;
    Unit added = *holding;
    if (added._type == UnitType::Permanent) return added;
    // Add as given: a duration extends a Date, a Date would replace it.
    if (added.Add(grant, now)) return added;
    // Add worked on a copy, so whatever it did before refusing is dropped and the new grant takes
    // the holding's place.
    return fresh;
}

void GrantItem(AccountRecord& account, AccountChange& change, const ChaItem& grant, int64_t now) {
    const uint32_t id = grant.GetId();
    auto found = account.items.find(id);
    const Unit unit =
        AddGrant(found == account.items.end() ? nullptr : &found->second._unit, grant._unit, now);
    ChaItem held(grant._item, unit);
    account.items[id] = held;
    change.items[id] = held;
}

void GrantEffect(AccountRecord& account, AccountChange& change, const ChaEffect& grant, int64_t now) {
    auto found = account.effects.find(grant._id);
    // Starts from the grant, so everything but the unit comes from the new effect, not from the
    // one held.
    ChaEffect held = grant;
    held._unit = AddGrant(found == account.effects.end() ? nullptr : &found->second._unit, grant._unit, now);
    account.effects[grant._id] = held;
    change.effects[grant._id] = held;
}

void GrantObtain(AccountRecord& account, AccountChange& change, const Obtain& obtain, int64_t now) {
    if (obtain._ccy) {
        account.ccy.Add(*obtain._ccy);
        // Stores the balance after the grant, not the amount: two grants of 50 onto 100 leave 200
        // in the change.
        change.ccy = account.ccy;
    }
    for (const auto& item : obtain._chaItems) GrantItem(account, change, item, now);
    for (const auto& effect : obtain._chaEffs) GrantEffect(account, change, effect, now);
}

bool IsPermanentAndHeld(const AccountRecord& account, const Obtain& obtain, int64_t now) {
    // Without the emptiness test an obtain that grants nothing would pass both loops and count as
    // held.
    if (obtain._ccy || (obtain._chaItems.empty() && obtain._chaEffs.empty())) return false;
    for (const auto& item : obtain._chaItems) {
        if (item._unit._type != UnitType::Permanent) return false;
        auto found = account.items.find(item.GetId());
        if (found == account.items.end() || !IsHeld(found->second._unit, now)) return false;
    }
    for (const auto& effect : obtain._chaEffs) {
        if (effect._unit._type != UnitType::Permanent) return false;
        auto found = account.effects.find(effect._id);
        if (found == account.effects.end() || !IsHeld(found->second._unit, now)) return false;
    }
    return true;
}

void AddQuestStep(AccountRecord& account, AccountChange& change, ConditionId cond, int64_t now) {
    for (auto& [id, chaQuest] : account.quests) {
        const auto& quest = chaQuest._quest;
        if (!quest) continue;
        bool counted = false;
        for (size_t i = 0; i < quest->_conds.size(); ++i) {
            if (quest->_conds[i]._id != static_cast<uint32_t>(cond)) continue;
            // Progress is matched to the quest's conditions by index, so a short list is padded
            // first. With no progress stored and the match at index 2, conditions 0, 1 and 2 are
            // appended with count 0.
            while (chaQuest._conds.size() <= i) {
                Condition blank = quest->_conds[chaQuest._conds.size()];
                blank._count = 0;
                chaQuest._conds.push_back(blank);
            }
            // `_count` is the target in the quest and the progress in the account's record. At the
            // target nothing is counted, so a finished quest adds no entry to the change.
            if (chaQuest._conds[i]._count < quest->_conds[i]._count) {
                ++chaQuest._conds[i]._count;
                counted = true;
            }
        }
        if (!counted) continue;
        // Tested after all conditions have advanced, so one step that completes several of them
        // pays once.
        if (quest->_claimType == ClaimType::PerDo && chaQuest.IsChaQuestComplete()) {
            GrantObtain(account, change, quest->_obtain, now);
            for (auto& c : chaQuest._conds) c._count = 0;
        }
        // Recorded after the payout, so a PerDo quest that has just paid is stored with its zeroed
        // counts.
        change.quests[id] = chaQuest;
    }
}

void DailyReset(AccountRecord& account, AccountChange& change, const MasterCatalogue& catalogue,
                int32_t today, int32_t skillUses, int32_t matchCoinsPerDay) {
    for (auto& [id, chaQuest] : account.quests) {
        if (!chaQuest._quest || chaQuest._quest->_type != QuestType::DailyReset) continue;
        chaQuest = ChaQuest::CreateFromQuest(chaQuest._quest);
        change.quests[id] = chaQuest;
    }
    for (auto& [id, chaSkill] : account.skills) {
        if (!chaSkill._skill || chaSkill._skill->_type != SkillType::DailyReset) continue;
        // The uses are set, not added, so those left from the day before do not accumulate.
        chaSkill._unit = Unit(UnitType::Number, skillUses);
        chaSkill._endCdTick = 0;
        change.skills[id] = chaSkill;
    }
    // A DailyReset skill of the defaults that the account lacks comes back.
    for (const auto& skill : catalogue.defaults.skills) {
        if (account.skills.count(skill.GetId()) || !skill._skill ||
            skill._skill->_type != SkillType::DailyReset)
            continue;
        ChaSkill fresh = skill;
        fresh._unit = Unit(UnitType::Number, skillUses);
        fresh._endCdTick = 0;
        account.skills[skill.GetId()] = fresh;
        change.skills[skill.GetId()] = fresh;
    }
    // The stored reset day is not compared with `today`: the caller decides whether a reset is
    // due, and a second call on the same day refills everything again.
    account.matchCoinsLeft = matchCoinsPerDay;
    change.matchCoinsLeft = matchCoinsPerDay;
    account.lastResetDay = today;
    change.lastResetDay = today;
}

}  // namespace AccountRules
