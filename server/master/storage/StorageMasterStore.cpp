/*
 * Fulfils the master's storage interface on top of the general Storage. Account changes are
 * flattened into rows by ToRow and handed over in one call, and results are translated back into
 * the interface's own enums, ids and records. Holdings travel as JSON text tagged with a kind,
 * which LoadAccount turns back into typed objects. The masterSeeded flag links creation and
 * loading: an account without it receives its first holdings when it is first loaded.
 */
#include "server/master/storage/StorageMasterStore.h"

#include <algorithm>
#include <climits>

#include "framework/log/TeskLog.h"
#include "framework/util/TeskClock.h"
#include "server/master/account/AccountRules.h"
#include "server/master/catalogue/MasterCatalogue.h"
#include "server/master/session/SessionTokens.h"
#include "server/store/Storage.h"
#include "server/store/StorageError.h"

namespace {

HoldingRow Holding(int kind, uint32_t id, const JsonNode& body) {
    return HoldingRow{kind, id, TeskJson::ToText(body)};
}

// The change as rows: every member that is set, and every holding.
AccountChangeRow ToRow(const AccountChange& change) {
    // Members that are not set in the change stay unset in the row. masterSeeded is not touched
    // here; the two callers that supply first holdings set it themselves.
    AccountChangeRow row;
    row.accountId = change.accountId;
    row.name = change.name;
    if (change.ccy) {
        row.coin = change.ccy->_coin;
        row.gem = change.ccy->_gem;
    }
    if (change.stats) {
        const ChaStats& s = *change.stats;
        // Filled by position, so this order has to match the member order of StatsRow.
        row.stats = StatsRow{s._win, s._lose, s._draw, s._leave, s._point, s._highestPoint};
    }
    row.lastResetDay = change.lastResetDay;
    row.lastOnlineDay = change.lastOnlineDay;
    row.matchCoinsLeft = change.matchCoinsLeft;
    row.banEndTick = change.banEndTick;
    using K = StorageMasterStore::HoldingKind;
    // The kinds written here must match the cases in LoadAccount, or a holding would be stored and
    // then passed over on loading.
    for (const auto& [id, item] : change.items) row.holdings.push_back(Holding(K::kItem, id, item.ToJson()));
    for (const auto& [id, effect] : change.effects)
        row.holdings.push_back(Holding(K::kEffect, id, effect.ToJson()));
    for (const auto& [id, skill] : change.skills)
        row.holdings.push_back(Holding(K::kSkill, id, skill.ToJson()));
    for (const auto& [id, quest] : change.quests)
        row.holdings.push_back(Holding(K::kQuest, id, quest.ToJson()));
    return row;
}

// Limits a value to the 32-bit range instead of letting it wrap: 3000000000 becomes 2147483647,
// where a plain cast would give -1294967296.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

StorageMasterStore::StorageMasterStore(Storage& storage, const MasterCatalogue& catalogue,
                                       const TeskClock& clock)
    : _storage(storage), _catalogue(catalogue), _clock(clock) {}

// Finds the account, gives it first holdings if it has none from the master yet, and then builds
// the record from the row and the stored holdings. A StorageError is logged and also gives none,
// so to the caller it looks the same as an unknown id.
std::optional<AccountRecord> StorageMasterStore::LoadAccount(uint32_t id, const MasterCatalogue& catalogue) {
    try {
        const auto row = _storage.FindAccount(id);
        if (!row) return std::nullopt;
        // The starting set is built from the store's own catalogue, while the holdings read below
        // are resolved against the catalogue passed in.
        if (!row->masterSeeded) {
            // First holdings of an account the web service made.
            const AccountRecord fresh = AccountRecord::CreateNew(_catalogue, row->type, row->lastResetDay);
            // Only the four holding groups are copied from the fresh record. Name, currency, stats
            // and days stay unset, so the seed does not carry starting values for what the account
            // already has. For the same reason the row read above can still be used below.
            AccountChange seed;
            seed.accountId = id;
            seed.items = fresh.items;
            seed.effects = fresh.effects;
            seed.skills = fresh.skills;
            seed.quests = fresh.quests;
            AccountChangeRow seedRow = ToRow(seed);
            // The flag goes into the same change as the holdings, so that a later load does not
            // seed again and replace progress with starting values.
            seedRow.masterSeeded = true;
            _storage.ApplyAccountChange(seedRow);
        }
        AccountRecord account;
        account.id = id;
        account.type = row->type;
        account.name = row->name;
        account.ccy = Currency(Clamp32(row->coin), Clamp32(row->gem));
        account.stats._win = row->win;
        account.stats._lose = row->lose;
        account.stats._draw = row->draw;
        account.stats._leave = row->leave;
        account.stats._point = row->point;
        account.stats._highestPoint = row->highestPoint;
        account.lastResetDay = row->lastResetDay;
        account.lastOnlineDay = row->lastOnlineDay;
        account.matchCoinsLeft = row->matchCoinsLeft;
        account.banEndTick = row->banEndTick;
        // Reading after the seeding lets a new account's holdings take the same path as those of
        // an old one.
        for (const HoldingRow& holding : _storage.ListHoldings(id)) {
            const auto body = TeskJson::TryParse(holding.body);
            // An unreadable body is passed over, so one bad holding does not keep the account from
            // loading.
            if (!body) continue;
            switch (holding.kind) {
                case kItem:
                    if (auto item = ChaItem::CreateFromJson(*body, catalogue.items))
                        account.items[item->GetId()] = *item;
                    break;
                case kEffect: {
                    // There is no catalogue check for effects; each body that parses becomes an
                    // entry.
                    auto effect = ChaEffect::CreateFromJson(*body);
                    account.effects[effect._id] = effect;
                    break;
                }
                case kSkill:
                    if (auto skill = ChaSkill::CreateFromJson(*body, catalogue.skills))
                        account.skills[skill->GetId()] = *skill;
                    break;
                case kQuest:
                    if (auto quest = ChaQuest::CreateFromJson(*body, catalogue.quests))
                        account.quests[quest->GetId()] = *quest;
                    break;
                default:
                    break;
            }
        }
        // A quest added to the catalogue later starts at 0.
        for (const auto& [questId, quest] : catalogue.quests) {
            // The quest is filled in for this record only and is not written to the storage here.
            if (!account.quests.count(questId)) account.quests[questId] = ChaQuest::CreateFromQuest(quest);
        }
        return account;
    } catch (const StorageError& e) {
        TeskLog::Log(LogLevel::Error, std::string("master: loading account failed: ") + e.what());
        return std::nullopt;
    }
}

// Works in two steps: the storage makes an account and gives its id, then the full record is
// applied to that id as one change. Any outcome other than Ok, such as a taken name, gives 0.
uint32_t StorageMasterStore::CreateAccount(const AccountRecord& account) {
    try {
        NewAccount made;
        made.type = account.type;
        made.kind = CredentialKind::GuestDevice;
        // The storage wants a credential for each account, and the record brings none. A random
        // part after the prefix keeps the keys of different accounts apart.
        made.credentialKey = "master-" + SessionTokens::RandomHex(16);
        made.nowTick = _clock.UtcNowTick();
        made.thaiDay = account.lastResetDay;
        const auto id = _storage.CreateAccount(made);
        if (!id) return 0;
        // Every member is set, so the record's values are passed on instead of relying on what the
        // storage chose at creation. A field added to AccountChange has to be copied here as well.
        AccountChange whole;
        whole.accountId = *id;
        whole.name = account.name;
        whole.ccy = account.ccy;
        whole.stats = account.stats;
        whole.items = account.items;
        whole.effects = account.effects;
        whole.skills = account.skills;
        whole.quests = account.quests;
        whole.lastResetDay = account.lastResetDay;
        whole.lastOnlineDay = account.lastOnlineDay;
        whole.matchCoinsLeft = account.matchCoinsLeft;
        whole.banEndTick = account.banEndTick;
        AccountChangeRow row = ToRow(whole);
        // The record already brings its holdings, so LoadAccount must not add the starting set on
        // top.
        row.masterSeeded = true;
        return _storage.ApplyAccountChange(row) == ChangeResult::Ok ? *id : 0;
    } catch (const StorageError& e) {
        TeskLog::Log(LogLevel::Error, std::string("master: creating an account failed: ") + e.what());
        return 0;
    }
}

MasterStore::CommitResult StorageMasterStore::Commit(const AccountChange& change) {
    try {
        switch (_storage.ApplyAccountChange(ToRow(change))) {
            case ChangeResult::Ok:
                return CommitResult::Ok;
            case ChangeResult::NameTaken:
                return CommitResult::NameTaken;
            // The interface has no result of its own for an unknown account, so it is reported as
            // Failed.
            case ChangeResult::NoAccount:
                return CommitResult::Failed;
        }
    } catch (const StorageError& e) {
        TeskLog::Log(LogLevel::Error, std::string("master: storing a change failed: ") + e.what());
    }
    // Reached after a StorageError, and for any value the switch does not name.
    return CommitResult::Failed;
}

// Turns the seats' changes into rows and passes them with the result in a single call, so the
// storage can treat them as one unit. AlreadyStored is kept apart from Failed so that a caller
// repeating a match can tell that it needs no further attempt.
MasterStore::MatchCommit StorageMasterStore::CommitMatch(const MatchResultRow& result,
                                                         const std::vector<AccountChange>& changes) {
    std::vector<AccountChangeRow> rows;
    for (const AccountChange& change : changes) rows.push_back(ToRow(change));
    try {
        switch (_storage.ApplyMatchResult(result, rows)) {
            case MatchResultStored::Stored:
                return MatchCommit::Stored;
            case MatchResultStored::AlreadyStored:
                return MatchCommit::AlreadyStored;
            case MatchResultStored::Failed:
                return MatchCommit::Failed;
        }
    } catch (const StorageError& e) {
        TeskLog::Log(LogLevel::Error, std::string("master: storing a match result failed: ") + e.what());
    }
    return MatchCommit::Failed;
}

// A StorageError gives an empty list without a log entry, so the caller cannot tell it from an
// account with no matches.
std::vector<MatchResultRow> StorageMasterStore::MatchHistory(uint32_t id, int limit) {
    try {
        return _storage.ListMatchResults(id, limit);
    } catch (const StorageError&) {
        return {};
    }
}

uint32_t StorageMasterStore::FindAccountByName(const std::string& name) {
    try {
        // Both an unknown name and a StorageError end as 0, the value that stands for no account.
        return _storage.FindAccountByName(name).value_or(0);
    } catch (const StorageError&) {
        return 0;
    }
}

std::vector<RelationRow> StorageMasterStore::ListRelations(uint32_t id) {
    try {
        return _storage.ListRelations(id);
    } catch (const StorageError&) {
        return {};
    }
}

// The rows go to the storage in one call, since both sides of a relation belong together; false
// means the storage threw.
bool StorageMasterStore::SetRelations(const std::vector<RelationRow>& rows) {
    try {
        _storage.SetRelations(rows);
        return true;
    } catch (const StorageError&) {
        return false;
    }
}

// An empty result can mean an unknown account, an account without a name or a StorageError.
std::string StorageMasterStore::AccountName(uint32_t id) {
    try {
        auto row = _storage.FindAccount(id);
        return row ? row->name : std::string();
    } catch (const StorageError&) {
        return {};
    }
}

// Kind and tick go into the row itself, where ListReports can select by them; the other fields are
// packed into a JSON body. The key names must stay the same as those read in ListReports, or
// stored reports lose these values.
bool StorageMasterStore::AddReport(const StoredReport& report) {
    JsonNode body = JsonNode::object();
    body["userId"] = report.accountId;
    body["clientType"] = report.clientType;
    body["type"] = report.subType;
    body["text"] = report.text;
    body["detail"] = report.detail;
    try {
        _storage.AddReport(ReportRow{0, report.kind, report.tick, "", TeskJson::ToText(body)});
        return true;
    } catch (const StorageError& e) {
        TeskLog::Log(LogLevel::Error, std::string("master: storing a report failed: ") + e.what());
        return false;
    }
}

std::vector<StoredReport> StorageMasterStore::ListReports(const std::string& kind, int64_t sinceTick) {
    std::vector<StoredReport> reports;
    for (const ReportRow& row : _storage.ListReports(kind, sinceTick, 1000)) {
        // An empty kind asks for all reports, which may include kinds that AddReport did not write
        // in this form. Only the two kinds whose body has the keys read below are kept.
        if (row.kind != "report" && row.kind != "playError") continue;
        const auto body = TeskJson::TryParse(row.text);
        // A report whose body does not parse is dropped, and the rest of the list is still
        // returned.
        if (!body) continue;
        StoredReport report;
        report.kind = row.kind;
        report.tick = row.tick;
        report.accountId = TeskJson::GetUInt(*body, "userId");
        report.clientType = TeskJson::GetInt(*body, "clientType");
        report.subType = TeskJson::GetInt(*body, "type");
        report.text = TeskJson::GetString(*body, "text");
        report.detail = TeskJson::GetString(*body, "detail");
        reports.push_back(std::move(report));
    }
    return reports;
}
