/*
 * Keeps accounts, what they hold and client reports in one SQLite file. Public calls take the lock
 * first, since they share one connection, and writes that touch several rows run inside a
 * transaction that rolls back on an early return or exception. An account is split into one row of
 * plain columns plus one JSON row per holding; LoadAccount joins the two again and resolves the
 * holdings against the catalogue. The write methods turn a SqliteError into a logged failure
 * result.
 */
#include "server/master/storage/SqliteMasterStore.h"

#include "framework/log/TeskLog.h"
#include "server/master/catalogue/MasterCatalogue.h"

namespace {

// These numbers are stored in the kind column and are part of its primary key, so a value in use
// must keep its meaning; a new kind needs a new number and a case in LoadAccount.
enum HoldingKind { kItem = 1, kEffect = 2, kSkill = 3, kQuest = 4 };

// The unique index leaves out empty keys, so that many accounts can be without a name while two
// non-empty names may not share a key. AUTOINCREMENT counts from 1 and does not reuse ids, which
// leaves 0 free to mean no account. WITHOUT ROWID stores holdings in primary key order, so the
// rows of one account lie together. IF NOT EXISTS does not alter a table that is already there: a
// changed column needs a further version step in Migrate.
const char* const kSchemaV1 = R"SQL(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_type INTEGER NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  name_key TEXT NOT NULL DEFAULT '',
  coin INTEGER NOT NULL, gem INTEGER NOT NULL,
  win INTEGER NOT NULL, lose INTEGER NOT NULL, draw INTEGER NOT NULL, leave INTEGER NOT NULL,
  point REAL NOT NULL, highest_point REAL NOT NULL,
  last_reset_day INTEGER NOT NULL, last_online_day INTEGER NOT NULL,
  match_coins_left INTEGER NOT NULL,
  ban_end INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_name_key ON accounts(name_key) WHERE name_key <> '';
CREATE TABLE IF NOT EXISTS holdings (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  holding_id INTEGER NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY (account_id, kind, holding_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS client_reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  account_id INTEGER NOT NULL,
  client_type INTEGER NOT NULL,
  sub_type INTEGER NOT NULL,
  tick INTEGER NOT NULL,
  text TEXT NOT NULL,
  detail TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS client_reports_tick ON client_reports(tick);
)SQL";

}  // namespace

// Migrate runs without the lock, because no other thread can use the store before its constructor
// has finished.
SqliteMasterStore::SqliteMasterStore(const std::filesystem::path& file) : _db(file) {
    Migrate();
}

// Compares the version stored in the file with SCHEMA_VERSION and runs the steps in between. A new
// file has no version row and counts as 0, so it gets the first schema; a file at 1 is left as it
// is; a file at 2 is refused, because this code does not know its layout.
void SqliteMasterStore::Migrate() {
    _db.Exec("CREATE TABLE IF NOT EXISTS master_schema (version INTEGER NOT NULL)");
    int64_t version = 0;
    {
        // The inner block finalizes the statement, and so ends its read, before the schema is
        // changed.
        SqliteDb::Statement select(_db, "SELECT version FROM master_schema");
        if (select.Step()) version = select.Int(0);
    }
    if (version > SCHEMA_VERSION)
        throw SqliteError("the database was written by a newer server (schema " + std::to_string(version) + ")");
    if (version < 1) {
        // The tables and the version number are committed together, so an interrupted run leaves
        // version 0 and the step is repeated at the next start. Deleting before inserting keeps
        // master_schema at one row.
        SqliteDb::Transaction tx(_db);
        _db.Exec(kSchemaV1);
        _db.Exec("DELETE FROM master_schema; INSERT INTO master_schema VALUES (1)");
        tx.Commit();
    }
}

// Reads the account row first and its holdings second, both under one lock, so no other call on
// this store can change the account in between. A SqliteError goes on to the caller; none is
// returned only when the id has no row.
std::optional<AccountRecord> SqliteMasterStore::LoadAccount(uint32_t id, const MasterCatalogue& catalogue) {
    std::lock_guard lock(_lock);
    AccountRecord account;
    {
        SqliteDb::Statement select(_db,
                                   "SELECT user_type, name, coin, gem, win, lose, draw, leave, point, highest_point,"
                                   " last_reset_day, last_online_day, match_coins_left, ban_end FROM accounts WHERE id = ?");
        // Parameters are numbered from 1 but result columns from 0, so the reads below follow the
        // SELECT list starting at 0. Adding a column in the middle shifts every number after it.
        select.Bind(1, static_cast<int64_t>(id));
        if (!select.Step()) return std::nullopt;
        account.id = id;
        account.type = static_cast<UserType>(select.Int(0));
        account.name = select.Text(1);
        account.ccy = Currency(static_cast<int32_t>(select.Int(2)), static_cast<int32_t>(select.Int(3)));
        account.stats._win = static_cast<int32_t>(select.Int(4));
        account.stats._lose = static_cast<int32_t>(select.Int(5));
        account.stats._draw = static_cast<int32_t>(select.Int(6));
        account.stats._leave = static_cast<int32_t>(select.Int(7));
        account.stats._point = select.Real(8);
        account.stats._highestPoint = select.Real(9);
        account.lastResetDay = static_cast<int32_t>(select.Int(10));
        account.lastOnlineDay = static_cast<int32_t>(select.Int(11));
        account.matchCoinsLeft = static_cast<int32_t>(select.Int(12));
        // The tick keeps its full 64 bits, unlike the narrower fields above.
        account.banEndTick = select.Int(13);
    }
    SqliteDb::Statement holdings(_db, "SELECT kind, body FROM holdings WHERE account_id = ?");
    holdings.Bind(1, static_cast<int64_t>(id));
    while (holdings.Step()) {
        const auto body = TeskJson::TryParse(holdings.Text(1));
        // A body that does not parse costs the account that one holding, not the whole load; its
        // row stays in the table.
        if (!body) continue;
        switch (holdings.Int(0)) {
            case kItem:
                // An item that cannot be resolved gives an empty result and is left out. The map
                // key comes from the resolved item, not from the holding_id column.
                if (auto item = ChaItem::CreateFromJson(*body, catalogue.items)) account.items[item->GetId()] = *item;
                break;
            case kEffect: {
                // Effects are built from their JSON alone, with no catalogue lookup, so each body
                // that parses is taken.
                auto effect = ChaEffect::CreateFromJson(*body);
                account.effects[effect._id] = effect;
                break;
            }
            case kSkill:
                if (auto skill = ChaSkill::CreateFromJson(*body, catalogue.skills)) account.skills[skill->GetId()] = *skill;
                break;
            case kQuest:
                if (auto quest = ChaQuest::CreateFromJson(*body, catalogue.quests)) account.quests[quest->GetId()] = *quest;
                break;
            default:
                break;
        }
    }
    // A quest added to the catalogue after the account was made starts at 0.
    for (const auto& [questId, quest] : catalogue.quests) {
        // The quest is added to the returned record only; it gets a row once a later change
        // carries it.
        if (!account.quests.count(questId)) account.quests[questId] = ChaQuest::CreateFromQuest(quest);
    }
    return account;
}

// Inserts the holding or replaces its body if the key exists: writing account 7, kind 3, id 12
// twice leaves one row with the second body. The caller must already hold the lock, which is not
// recursive and would deadlock if taken again here, and should have a transaction open so the
// holding is stored together with the rest of the change. An account id without a row breaks the
// foreign key and throws.
void SqliteMasterStore::WriteHolding(uint32_t accountId, int kind, uint32_t holdingId, const JsonNode& body) {
    SqliteDb::Statement upsert(_db,
                               "INSERT INTO holdings (account_id, kind, holding_id, body) VALUES (?, ?, ?, ?)"
                               " ON CONFLICT (account_id, kind, holding_id) DO UPDATE SET body = excluded.body");
    upsert.Bind(1, static_cast<int64_t>(accountId))
        .Bind(2, static_cast<int64_t>(kind))
        .Bind(3, static_cast<int64_t>(holdingId))
        .Bind(4, TeskJson::ToText(body));
    upsert.Run();
}

// Stores the account row and then its holdings, which need the new id, in one transaction. The id
// inside the given record is ignored. A name that is already taken violates the unique index and
// ends in the catch below, so it gives 0 like any other SQLite error. The lock is taken outside
// the try block and therefore still held during the rollback.
uint32_t SqliteMasterStore::CreateAccount(const AccountRecord& account) {
    std::lock_guard lock(_lock);
    try {
        SqliteDb::Transaction tx(_db);
        SqliteDb::Statement insert(_db,
                                   "INSERT INTO accounts (user_type, name, name_key, coin, gem, win, lose, draw, leave,"
                                   " point, highest_point, last_reset_day, last_online_day, match_coins_left, ban_end)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The numbers follow the column list above. The name and its key have to be written
        // together, since lookups and the unique index see only the key.
        insert.Bind(1, static_cast<int64_t>(account.type))
            .Bind(2, account.name)
            .Bind(3, NameKey(account.name))
            .Bind(4, static_cast<int64_t>(account.ccy._coin))
            .Bind(5, static_cast<int64_t>(account.ccy._gem))
            .Bind(6, static_cast<int64_t>(account.stats._win))
            .Bind(7, static_cast<int64_t>(account.stats._lose))
            .Bind(8, static_cast<int64_t>(account.stats._draw))
            .Bind(9, static_cast<int64_t>(account.stats._leave))
            .Bind(10, account.stats._point)
            .Bind(11, account.stats._highestPoint)
            .Bind(12, static_cast<int64_t>(account.lastResetDay))
            .Bind(13, static_cast<int64_t>(account.lastOnlineDay))
            .Bind(14, static_cast<int64_t>(account.matchCoinsLeft))
            .Bind(15, account.banEndTick);
        insert.Run();
        // The last insert id belongs to the connection, so it is valid here because the lock keeps
        // other threads from inserting in between.
        const auto id = static_cast<uint32_t>(_db.LastInsertId());
        for (const auto& [itemId, item] : account.items) WriteHolding(id, kItem, itemId, item.ToJson());
        for (const auto& [effectId, effect] : account.effects) WriteHolding(id, kEffect, effectId, effect.ToJson());
        for (const auto& [skillId, skill] : account.skills) WriteHolding(id, kSkill, skillId, skill.ToJson());
        for (const auto& [questId, quest] : account.quests) WriteHolding(id, kQuest, questId, quest.ToJson());
        tx.Commit();
        return id;
    } catch (const SqliteError& e) {
        TeskLog::Log(LogLevel::Error, std::string("CreateAccount: ") + e.what());
        return 0;
    }
}

// Writes only the members that are set and leaves other columns alone. The name comes first, so a
// taken one returns before anything is written; every later failure throws and rolls back what was
// done so far.
MasterStore::CommitResult SqliteMasterStore::Commit(const AccountChange& change) {
    std::lock_guard lock(_lock);
    try {
        SqliteDb::Transaction tx(_db);
        const auto id = static_cast<int64_t>(change.accountId);
        if (change.name) {
            const std::string key = NameKey(*change.name);
            // Leaving out the account itself lets it change just the case of its name: account 5
            // going from Bob to BOB has the key bob both times, and its own row must not count as
            // a clash.
            SqliteDb::Statement taken(_db, "SELECT 1 FROM accounts WHERE name_key = ? AND id <> ?");
            taken.Bind(1, key).Bind(2, id);
            // The empty key is tested first because unnamed accounts share it and it must not
            // count as taken.
            if (!key.empty() && taken.Step()) return CommitResult::NameTaken;
            SqliteDb::Statement update(_db, "UPDATE accounts SET name = ?, name_key = ? WHERE id = ?");
            update.Bind(1, *change.name).Bind(2, key).Bind(3, id);
            update.Run();
        }
        // The amounts are new totals that overwrite the old ones, not differences to add.
        if (change.ccy) {
            SqliteDb::Statement update(_db, "UPDATE accounts SET coin = ?, gem = ? WHERE id = ?");
            update.Bind(1, static_cast<int64_t>(change.ccy->_coin)).Bind(2, static_cast<int64_t>(change.ccy->_gem)).Bind(3, id);
            update.Run();
        }
        if (change.stats) {
            const auto& s = *change.stats;
            SqliteDb::Statement update(_db,
                                       "UPDATE accounts SET win = ?, lose = ?, draw = ?, leave = ?, point = ?,"
                                       " highest_point = ? WHERE id = ?");
            update.Bind(1, static_cast<int64_t>(s._win))
                .Bind(2, static_cast<int64_t>(s._lose))
                .Bind(3, static_cast<int64_t>(s._draw))
                .Bind(4, static_cast<int64_t>(s._leave))
                .Bind(5, s._point)
                .Bind(6, s._highestPoint)
                .Bind(7, id);
            update.Run();
        }
        // The statement passed in must take the value as its first parameter and the account id as
        // its second.
        auto setInt = [&](const char* sql, int64_t value) {
            SqliteDb::Statement update(_db, sql);
            update.Bind(1, value).Bind(2, id);
            update.Run();
        };
        if (change.lastResetDay) setInt("UPDATE accounts SET last_reset_day = ? WHERE id = ?", *change.lastResetDay);
        if (change.lastOnlineDay) setInt("UPDATE accounts SET last_online_day = ? WHERE id = ?", *change.lastOnlineDay);
        if (change.matchCoinsLeft) setInt("UPDATE accounts SET match_coins_left = ? WHERE id = ?", *change.matchCoinsLeft);
        if (change.banEndTick) setInt("UPDATE accounts SET ban_end = ? WHERE id = ?", *change.banEndTick);
        // Only holdings present in the change are written, each with its whole body. A holding
        // missing from these maps keeps its row; nothing here deletes one.
        for (const auto& [itemId, item] : change.items) WriteHolding(change.accountId, kItem, itemId, item.ToJson());
        for (const auto& [effectId, effect] : change.effects)
            WriteHolding(change.accountId, kEffect, effectId, effect.ToJson());
        for (const auto& [skillId, skill] : change.skills) WriteHolding(change.accountId, kSkill, skillId, skill.ToJson());
        for (const auto& [questId, quest] : change.quests) WriteHolding(change.accountId, kQuest, questId, quest.ToJson());
        tx.Commit();
        return CommitResult::Ok;
    } catch (const SqliteError& e) {
        TeskLog::Log(LogLevel::Error, std::string("Commit: ") + e.what());
        return CommitResult::Failed;
    }
}

uint32_t SqliteMasterStore::FindAccountByName(const std::string& name) {
    std::lock_guard lock(_lock);
    const std::string key = NameKey(name);
    // Unnamed accounts have an empty key, so without this test an empty name would find one of
    // them. For other keys the unique index allows at most one row.
    if (key.empty()) return 0;
    SqliteDb::Statement select(_db, "SELECT id FROM accounts WHERE name_key = ?");
    select.Bind(1, key);
    return select.Step() ? static_cast<uint32_t>(select.Int(0)) : 0;
}

bool SqliteMasterStore::AddReport(const StoredReport& report) {
    std::lock_guard lock(_lock);
    try {
        // A single INSERT is a transaction of its own in SQLite, so none is opened here.
        SqliteDb::Statement insert(_db,
                                   "INSERT INTO client_reports (kind, account_id, client_type, sub_type, tick, text, detail)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?)");
        insert.Bind(1, report.kind)
            .Bind(2, static_cast<int64_t>(report.accountId))
            .Bind(3, static_cast<int64_t>(report.clientType))
            .Bind(4, static_cast<int64_t>(report.subType))
            .Bind(5, report.tick)
            .Bind(6, report.text)
            .Bind(7, report.detail);
        insert.Run();
        return true;
    } catch (const SqliteError& e) {
        TeskLog::Log(LogLevel::Error, std::string("AddReport: ") + e.what());
        return false;
    }
}

std::vector<StoredReport> SqliteMasterStore::ListReports(const std::string& kind, int64_t sinceTick) {
    std::lock_guard lock(_lock);
    std::vector<StoredReport> reports;
    SqliteDb::Statement select(_db,
                               "SELECT kind, account_id, client_type, sub_type, tick, text, detail FROM client_reports"
                               " WHERE (? = '' OR kind = ?) AND tick >= ? ORDER BY id");
    // Each question mark is its own parameter, so the kind is bound twice: once to test whether it
    // is empty, which switches the filter off, and once to compare. With kind report and tick 100,
    // a report from tick 100 itself is included. Sorting by id gives the order in which the
    // reports were stored.
    select.Bind(1, kind).Bind(2, kind).Bind(3, sinceTick);
    while (select.Step()) {
        StoredReport report;
        report.kind = select.Text(0);
        report.accountId = static_cast<uint32_t>(select.Int(1));
        report.clientType = static_cast<int32_t>(select.Int(2));
        report.subType = static_cast<int32_t>(select.Int(3));
        report.tick = select.Int(4);
        report.text = select.Text(5);
        report.detail = select.Text(6);
        reports.push_back(std::move(report));
    }
    return reports;
}
