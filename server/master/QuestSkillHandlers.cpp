// Quest claims, the coin-video skill, the daily reset and expiries.
#include "server/master/MasterService.h"

#include "framework/log/TeskLog.h"
#include "framework/util/TeskDateTime.h"
#include "server/master/account/AccountRules.h"
#include "server/master/protocol/MasterMessages.h"
#include "server/master/protocol/MasterRequests.h"

// Pays the reward of a finished daily quest. Each refusal after the account is found sends a false
// result, and nothing is changed before the commit succeeds.
void MasterService::HandleQuestClaim(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadIdRequest(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::CHA_QUEST_CLAIM_REQ);
        return;
    }
    AccountRecord* account = SessionAccount(conn);
    if (!account) return;
    auto refuse = [&] { Send(conn, MasterMessages::Result(TCMMsgId::CHA_QUEST_CLAIM_RES, false)); };
    // An account without a name has not been through SET_NAME yet and can claim nothing.
    if (account->name.empty()) return refuse();
    auto quest = _catalogue->quests.find(req->id);
    auto held = account->quests.find(req->id);
    // Both entries are needed: the catalogue's gives the type and the reward, the account's gives
    // the progress.
    if (quest == _catalogue->quests.end() || held == account->quests.end()) return refuse();
    if (quest->second->_type != QuestType::DailyReset || quest->second->_claimType != ClaimType::Complete)
        return refuse();
    // The claimed flag is what keeps a repeated request from paying twice; it is stored in the
    // same change as the reward.
    if (held->second.IsClaimed() || !held->second.IsChaQuestComplete()) return refuse();

    const int64_t now = Now();
    // Reward and flag go to a copy, so a failed commit leaves the session's account as it was.
    AccountRecord working = *account;
    AccountChange change;
    change.accountId = account->id;
    AccountRules::GrantObtain(working, change, quest->second->_obtain, now);
    ChaQuest& claimed = working.quests[req->id];
    claimed._isClaim = true;
    change.quests[req->id] = claimed;
    if (CommitChange(*account, working, change) != MasterStore::CommitResult::Ok) return refuse();
    // The new values go out before the result, so the client already has the reward when it reads
    // the success.
    PushChange(account->id, change);
    Send(conn, MasterMessages::Result(TCMMsgId::CHA_QUEST_CLAIM_RES, true));
}

// Grants what the skill obtains, starts its cooldown and takes one use, all in one change. A
// request that cannot be served gets the unchanged holding back, which lets the client correct its
// display.
void MasterService::HandleUseSkill(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadIdRequest(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::USE_SKILL);
        return;
    }
    AccountRecord* account = SessionAccount(conn);
    if (!account) return;
    // The client's button waits for the holding, so every outcome answers it.
    auto answer = [&](const ChaSkill* skill) {
        JsonNode arr = JsonNode::array();
        if (skill) arr.push_back(skill->ToJson());
        Send(conn, MasterMessages::Json(TCMMsgId::CHA_SKILL_UPDATE, arr));
    };
    auto held = account->skills.find(req->id);
    // With no such holding to show, the answer is an empty list.
    if (held == account->skills.end()) return answer(nullptr);
    const int64_t now = Now();
    const ChaSkill& current = held->second;
    // With the default leeway of 2 seconds, a cooldown ending at second 100 lets the skill be used
    // from second 98 on.
    const int64_t leeway = int64_t{_settings.skillCooldownLeewaySec} * TeskDateTime::TicksPerSecond;
    if (account->name.empty() || !current._skill || !current._unit.CheckValid(now) ||
        now < current._endCdTick - leeway)
        return answer(&current);

    AccountRecord working = *account;
    AccountChange change;
    change.accountId = account->id;
    AccountRules::GrantObtain(working, change, current._skill->GetObtain(), now);
    // Taken from the copy after the grant, so anything the grant did to this same skill is kept.
    ChaSkill& used = working.skills[req->id];
    // The cooldown is in seconds and is widened first, so the product with the ticks is computed
    // in 64 bits. It runs from now, not from the end of the previous cooldown.
    used._endCdTick = now + int64_t{current._skill->_cooldown} * TeskDateTime::TicksPerSecond;
    used._unit.DecreaseUnit(1);
    change.skills[req->id] = used;
    // CommitChange leaves the account alone on failure, so the iterator is still good and shows
    // the holding before the use.
    if (CommitChange(*account, working, change) != MasterStore::CommitResult::Ok)
        return answer(&held->second);
    // This is also the answer to a successful use: the change holds the skill, so PushChange sends
    // CHA_SKILL_UPDATE.
    PushChange(account->id, change);
}

// Brings one account to the current Thai day: first the reset, then the Online quest step, so the
// reset cannot undo the step. Each part has its own day marker and runs when that marker is behind
// today; force runs both regardless.
void MasterService::ResetAccountDay(AccountRecord& account, bool isLogin, bool force) {
    const int64_t now = Now();
    const int32_t today = AccountRules::ThaiDay(now);
    AccountRecord working = account;
    AccountChange change;
    change.accountId = account.id;
    if (force || working.lastResetDay < today)
        AccountRules::DailyReset(working, change, *_catalogue, today, _settings.dailySkillUses,
                                 _settings.matchCoinsPerDay);
    if (force || working.lastOnlineDay < today) {
        AccountRules::AddQuestStep(working, change, ConditionId::Online, now);
        working.lastOnlineDay = today;
        change.lastOnlineDay = today;
    }
    // No new day marker means nothing to store, as on a second login within the same day.
    if (!change.lastResetDay && !change.lastOnlineDay) return;
    if (CommitChange(account, working, change) != MasterStore::CommitResult::Ok) {
        Log(LogLevel::Error, "master: the daily reset of account {0} was not stored", account.id);
        return;
    }
    // At login the client loads its records afterwards; pushes would be dropped.
    if (!isLogin) PushChange(account.id, change);
}

// Resets the accounts held in memory, which are those with a session. The others catch up in
// HandleLogin, where ResetAccountDay compares their day markers.
void MasterService::RunDailyReset() {
    const int64_t now = Now();
    _today = AccountRules::ThaiDay(now);
    Log(LogLevel::Info, "master: daily reset, Thai day {0}", _today);
    for (auto& [id, conn] : _conns) {
        // A connection still in TransportAccepted learns the day from its APP_CONNECT_RES instead.
        if (conn.state != MasterConnState::TransportAccepted) Send(conn, MasterMessages::DateUpdate(_today));
    }
    for (auto& [accountId, account] : _accounts) ResetAccountDay(account, false, true);
}

// Tells clients about dated items and effects that ran out since the last scan. It only pushes;
// the holdings are neither removed nor stored.
void MasterService::CheckExpiries() {
    const int64_t now = Now();
    const int64_t since = _lastExpiryScan;
    _lastExpiryScan = now;
    // The window excludes its start and includes its end, so successive scans neither miss nor
    // repeat an expiry. With scans at 100 and 160, a value of 100 belonged to the earlier scan,
    // 160 is reported now and 161 waits for the next.
    auto expiredBetween = [&](const Unit& unit) {
        return unit._type == UnitType::Date && unit._val > since && unit._val <= now;
    };
    for (const auto& [accountId, account] : _accounts) {
        AccountChange expired;
        for (const auto& [id, item] : account.items) {
            if (expiredBetween(item._unit)) expired.items[id] = item;
        }
        for (const auto& [id, effect] : account.effects) {
            if (expiredBetween(effect._unit)) expired.effects[id] = effect;
        }
        if (!expired.items.empty() || !expired.effects.empty()) PushChange(accountId, expired);
    }
}
