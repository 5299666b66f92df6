/*
 * Keeps accounts, holdings, match results, relations, login data, secrets and reports in one
 * SQLite connection. Methods hold _lock for their whole run, because the kept statements, Changes
 * and LastInsertId are state shared on that connection; Kept, WriteAccountChange and
 * FindAccessKeyLocked take no lock and rely on their caller's. Methods that write after a check,
 * or write several rows as a unit, open a Transaction, and returning before its Commit discards
 * the work. Account changes, alone or as part of a match result, go through WriteAccountChange.
 */
#include "server/store/SqliteStorage.h"

#include "server/store/SqliteSchema.h"
#include "server/store/StorageError.h"

namespace {
// 2147483647, the largest id that fits a signed 32-bit integer as well as uint32_t.
constexpr int64_t kMaxAccountId = (int64_t(1) << 31) - 1;
using Statement = SqliteDb::Statement;

// Runs `sql` once with `values` bound to ?1, ?2, ... in order; returns the
// number of rows it changed.
template <class... Values>
int RunBound(SqliteDb& db, const char* sql, const Values&... values) {
    // Callers cast narrower integers to int64_t, because a plain int would be ambiguous between
    // the int64_t and double overloads of Bind.
    Statement q(db, sql);
    int index = 0;
    (q.Bind(++index, values), ...);
    q.Run();
    // Meaningful for writes only. An insert skipped by ON CONFLICT DO NOTHING counts as 0, which
    // ApplyMatchResult relies on.
    return db.Changes();
}
}  // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file) : _db(file) {
    {
        // A private in-memory database (used by tests and fuzzing) has no
        // file to keep a write-ahead log next to; it stays in "memory" mode.
        const bool inMemory = file == ":memory:";
        Statement mode(_db, "PRAGMA journal_mode=WAL");
        if (!mode.Step() || mode.Text(0) != (inMemory ? "memory" : "wal"))
            throw StorageError("cannot switch " + file.string() + " to WAL");
    }
    // NORMAL keeps every committed transaction across a crash of the
    // process (the WAL is in the operating system's hands at commit); only
    // a power loss can take back the last commits.
    _db.Exec("PRAGMA synchronous=NORMAL");
    // SQLite has foreign keys off by default on each new connection; without this, the schema's
    // REFERENCES and ON DELETE CASCADE clauses would have no effect.
    _db.Exec("PRAGMA foreign_keys=ON");
    SqliteSchema::Migrate(_db);
    if (file != ":memory:") {
        // Commits never wait for a checkpoint (and its syncs to disk).
        _db.Exec("PRAGMA wal_autocheckpoint=0");
        _checkpointer = std::make_unique<WalCheckpointer>(file, std::chrono::milliseconds(100));
    }
}

// Creates the account and its first credential together, or returns nullopt when that kind and key
// are already taken. A failure in between rolls back both, so no account is left without a way to
// log in. The name stays empty, which the partial index accounts_name allows for many accounts at
// once.
std::optional<uint32_t> SqliteStorage::CreateAccount(const NewAccount& account) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    {
        // The transaction already holds the write lock, so no other connection can add the same
        // key between this check and the insert.
        Statement taken(_db, "SELECT 1 FROM credentials WHERE kind = ?1 AND cred_key = ?2");
        taken.Bind(1, int64_t(account.kind)).Bind(2, account.credentialKey);
        if (taken.Step()) return std::nullopt;
    }
    RunBound(_db,
             "INSERT INTO accounts (user_type, coin, gem, last_reset_day, match_coins_left, created_tick) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
             int64_t(account.type), NewAccountCoin, NewAccountGem, int64_t(account.thaiDay),
             int64_t(NewAccountMatchCoins), account.nowTick);
    // Must be read before the credentials insert, which produces a rowid of its own.
    int64_t id = _db.LastInsertId();
    // The account row is already inserted here; the throw makes tx take it back.
    if (id < 1 || id > kMaxAccountId) throw StorageError("account ids are exhausted");
    RunBound(_db,
             "INSERT INTO credentials (kind, cred_key, account_id, password_hash) VALUES (?1, ?2, ?3, ?4)",
             int64_t(account.kind), account.credentialKey, id, account.passwordHash);
    tx.Commit();
    return static_cast<uint32_t>(id);
}

std::optional<AccountRow> SqliteStorage::FindAccount(uint32_t accountId) {
    std::lock_guard guard(_lock);
    Statement q(
        _db,
        "SELECT id, user_type, name, coin, gem, win, lose, draw, leave, point, highest_point, "
        "last_reset_day, match_coins_left, ban_end_tick, created_tick, last_online_day, master_seeded "
        "FROM accounts WHERE id = ?1");
    q.Bind(1, int64_t(accountId));
    if (!q.Step()) return std::nullopt;
    // Getter indexes follow the SELECT list from 0, so a column added in the middle shifts those
    // after it.
    AccountRow row;
    row.id = uint32_t(q.Int(0));
    row.type = UserType(q.Int(1));
    row.name = q.Text(2);
    row.coin = q.Int(3);
    row.gem = q.Int(4);
    row.win = int32_t(q.Int(5));
    row.lose = int32_t(q.Int(6));
    row.draw = int32_t(q.Int(7));
    row.leave = int32_t(q.Int(8));
    row.point = q.Real(9);
    row.highestPoint = q.Real(10);
    row.lastResetDay = int32_t(q.Int(11));
    row.matchCoinsLeft = int32_t(q.Int(12));
    row.banEndTick = q.Int(13);
    row.createdTick = q.Int(14);
    row.lastOnlineDay = int32_t(q.Int(15));
    row.masterSeeded = q.Int(16) != 0;
    return row;
}

// Prepares the statement on first use and later hands back the same one, reset and with its
// bindings cleared. A slot must keep to one SQL text, because `sql` is ignored once the slot is
// filled. Another call on the same slot ends a read still in progress through the earlier
// reference.
SqliteDb::Statement& SqliteStorage::Kept(std::unique_ptr<SqliteDb::Statement>& slot, const char* sql) {
    if (!slot) slot = std::make_unique<SqliteDb::Statement>(_db, sql);
    slot->Reset();
    return *slot;
}

// An unknown account gives an empty list, the same as one without holdings. The order is that of
// the table's primary key.
std::vector<HoldingRow> SqliteStorage::ListHoldings(uint32_t accountId) {
    std::lock_guard guard(_lock);
    Statement& q =
        Kept(_listHoldings,
             "SELECT kind, holding_id, body FROM holdings WHERE account_id = ?1 ORDER BY kind, holding_id");
    q.Bind(1, int64_t(accountId));
    std::vector<HoldingRow> rows;
    while (q.Step()) rows.push_back(HoldingRow{int32_t(q.Int(0)), uint32_t(q.Int(1)), q.Text(2)});
    return rows;
}

// Anything but Ok leaves through tx's destructor and is rolled back, so a change is stored whole
// or not at all.
ChangeResult SqliteStorage::ApplyAccountChange(const AccountChangeRow& change) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    const ChangeResult result = WriteAccountChange(change);
    if (result == ChangeResult::Ok) tx.Commit();
    return result;
}

// Stores a match, its players and the resulting account changes as one unit. Room and match number
// identify the match: if match 3 of room 7 is sent twice, the second insert changes 0 rows and the
// call returns AlreadyStored before an account is touched, so nothing is credited twice.
MatchResultStored SqliteStorage::ApplyMatchResult(const MatchResultRow& result,
                                                  const std::vector<AccountChangeRow>& changes) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    const int inserted = RunBound(_db,
                                  "INSERT INTO match_results (room_id, match_number, tick, body) "
                                  "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (room_id, match_number) DO NOTHING",
                                  result.roomId, int64_t(result.matchNumber), result.tick, result.body);
    if (inserted != 1) return MatchResultStored::AlreadyStored;
    for (uint32_t player : result.players) {
        // OR IGNORE covers a player listed twice but not a broken foreign key, so the EXISTS test
        // is what keeps a missing account from failing the whole match.
        RunBound(_db,
                 "INSERT OR IGNORE INTO match_players (account_id, room_id, match_number) "
                 "SELECT ?1, ?2, ?3 WHERE EXISTS (SELECT 1 FROM accounts WHERE id = ?1)",
                 int64_t(player), result.roomId, int64_t(result.matchNumber));
    }
    for (const AccountChangeRow& change : changes) {
        // A seat whose account is gone is skipped; the others still count.
        const ChangeResult written = WriteAccountChange(change);
        // NoAccount may pass because its UPDATE matched no row and wrote nothing. A taken name
        // abandons the result row too, so the same match can be submitted again.
        if (written == ChangeResult::NameTaken) return MatchResultStored::Failed;
    }
    tx.Commit();
    return MatchResultStored::Stored;
}

std::vector<MatchResultRow> SqliteStorage::ListMatchResults(uint32_t accountId, int limit) {
    std::lock_guard guard(_lock);
    Statement q(_db,
                "SELECT m.room_id, m.match_number, m.tick, m.body FROM match_results m "
                "JOIN match_players p ON p.room_id = m.room_id AND p.match_number = m.match_number "
                "WHERE p.account_id = ?1 ORDER BY m.tick DESC, m.room_id DESC, m.match_number DESC LIMIT ?2");
    // The returned rows leave the player list empty. Room and match number break ties between
    // equal ticks, so the order is stable.
    q.Bind(1, int64_t(accountId)).Bind(2, int64_t(limit));
    std::vector<MatchResultRow> rows;
    while (q.Step()) rows.push_back({q.Int(0), int32_t(q.Int(1)), q.Int(2), q.Text(3), {}});
    return rows;
}

// Writes one change inside the caller's transaction and under the caller's lock. Values are new
// totals, not differences: coin 50 on an account holding 200 leaves 50. Holdings that are not
// listed stay as they are.
ChangeResult SqliteStorage::WriteAccountChange(const AccountChangeRow& change) {
    const auto id = int64_t(change.accountId);
    // Empty names lie outside the unique index and may repeat. The column's NOCASE collation makes
    // "Bob" and "BOB" clash, while excluding the account's own id lets it change just the case of
    // its name.
    if (change.name && !change.name->empty()) {
        Statement& taken = Kept(_nameTaken, "SELECT 1 FROM accounts WHERE name = ?1 AND id <> ?2");
        taken.Bind(1, *change.name).Bind(2, id);
        if (taken.Step()) return ChangeResult::NameTaken;
    }
    // One statement for every account column; an absent member keeps its value.
    Statement& update =
        Kept(_updateAccount,
             "UPDATE accounts SET name = COALESCE(?2, name), coin = COALESCE(?3, coin), "
             "gem = COALESCE(?4, gem), win = COALESCE(?5, win), lose = COALESCE(?6, lose), "
             "draw = COALESCE(?7, draw), leave = COALESCE(?8, leave), point = COALESCE(?9, point), "
             "highest_point = COALESCE(?10, highest_point), "
             "last_reset_day = COALESCE(?11, last_reset_day), "
             "last_online_day = COALESCE(?12, last_online_day), "
             "match_coins_left = COALESCE(?13, match_coins_left), "
             "ban_end_tick = COALESCE(?14, ban_end_tick), "
             "master_seeded = COALESCE(?15, master_seeded) WHERE id = ?1");
    update.Bind(1, id);
    // An absent value becomes NULL, which COALESCE replaces with the stored one. A present 0 is
    // bound as 0 and does overwrite.
    auto bindInt = [&](int index, const auto& value) {
        if (value) {
            update.Bind(index, int64_t(*value));
        } else {
            update.BindNull(index);
        }
    };
    if (change.name) {
        update.Bind(2, *change.name);
    } else {
        update.BindNull(2);
    }
    bindInt(3, change.coin);
    bindInt(4, change.gem);
    // The statistics travel as a group: either all six columns are written or none.
    if (change.stats) {
        const StatsRow& st = *change.stats;
        update.Bind(5, int64_t(st.win))
            .Bind(6, int64_t(st.lose))
            .Bind(7, int64_t(st.draw))
            .Bind(8, int64_t(st.leave));
        update.Bind(9, st.point).Bind(10, st.highestPoint);
    } else {
        for (int index = 5; index <= 10; ++index) update.BindNull(index);
    }
    bindInt(11, change.lastResetDay);
    bindInt(12, change.lastOnlineDay);
    bindInt(13, change.matchCoinsLeft);
    bindInt(14, change.banEndTick);
    bindInt(15, change.masterSeeded);
    update.Run();
    // SQLite counts a matched row even when its values stay the same, so 0 means there is no such
    // account. Returning here also keeps the holdings from failing on their foreign key.
    if (_db.Changes() != 1) return ChangeResult::NoAccount;
    for (const HoldingRow& holding : change.holdings) {
        // One prepared upsert serves the whole list, reset on each pass. If a kind and id occur
        // twice, the later body wins.
        Statement& q =
            Kept(_upsertHolding,
                 "INSERT INTO holdings (account_id, kind, holding_id, body) VALUES (?1, ?2, ?3, ?4) "
                 "ON CONFLICT (account_id, kind, holding_id) DO UPDATE SET body = excluded.body");
        q.Bind(1, id)
            .Bind(2, int64_t(holding.kind))
            .Bind(3, int64_t(holding.holdingId))
            .Bind(4, holding.body)
            .Run();
    }
    return ChangeResult::Ok;
}

std::optional<uint32_t> SqliteStorage::FindAccountByName(std::string_view name) {
    std::lock_guard guard(_lock);
    // Unnamed accounts share the empty name, so a lookup could return an arbitrary one of them.
    if (name.empty()) return std::nullopt;
    Statement q(_db, "SELECT id FROM accounts WHERE name = ?1");
    q.Bind(1, name);
    if (!q.Step()) return std::nullopt;
    return uint32_t(q.Int(0));
}

std::vector<RelationRow> SqliteStorage::ListRelations(uint32_t accountId) {
    std::lock_guard guard(_lock);
    // Lists only the side stored under accountId; what the other account holds about this one is a
    // separate row.
    Statement q(_db,
                "SELECT r.other_id, r.relation, a.name FROM relations r JOIN accounts a ON a.id = r.other_id "
                "WHERE r.account_id = ?1 ORDER BY r.other_id");
    q.Bind(1, int64_t(accountId));
    std::vector<RelationRow> rows;
    while (q.Step()) rows.push_back(RelationRow{accountId, uint32_t(q.Int(0)), int32_t(q.Int(1)), q.Text(2)});
    return rows;
}

// Applies all rows or none, so both sides of a relation can change together. Relation 0 deletes
// the row, and any other value inserts or overwrites it. Inserting for an unknown account breaks a
// foreign key, throws and undoes the batch.
void SqliteStorage::SetRelations(const std::vector<RelationRow>& rows) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    for (const RelationRow& row : rows) {
        if (row.relation == 0) {
            RunBound(_db, "DELETE FROM relations WHERE account_id = ?1 AND other_id = ?2",
                     int64_t(row.accountId), int64_t(row.otherId));
        } else {
            RunBound(_db,
                     "INSERT INTO relations (account_id, other_id, relation) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (account_id, other_id) DO UPDATE SET relation = excluded.relation",
                     int64_t(row.accountId), int64_t(row.otherId), int64_t(row.relation));
        }
    }
    tx.Commit();
}

// The key must match exactly as stored, since cred_key, unlike an account name, does not ignore
// case.
std::optional<CredentialRow> SqliteStorage::FindCredential(CredentialKind kind, std::string_view key) {
    std::lock_guard guard(_lock);
    Statement q(_db, "SELECT account_id, password_hash FROM credentials WHERE kind = ?1 AND cred_key = ?2");
    q.Bind(1, int64_t(kind)).Bind(2, key);
    if (!q.Step()) return std::nullopt;
    return CredentialRow{uint32_t(q.Int(0)), q.Text(1)};
}

void SqliteStorage::SetBanEnd(uint32_t accountId, int64_t banEndTick) {
    std::lock_guard guard(_lock);
    RunBound(_db, "UPDATE accounts SET ban_end_tick = ?2 WHERE id = ?1", int64_t(accountId), banEndTick);
}

void SqliteStorage::AddLoginToken(const LoginTokenRow& token) {
    std::lock_guard guard(_lock);
    RunBound(_db,
             "INSERT INTO login_tokens (token_hash, account_id, session_hash, expires_tick) VALUES (?1, ?2, "
             "?3, ?4)",
             token.tokenHash, int64_t(token.accountId), token.sessionHash, token.expiresTick);
}

// Expiry is left to the caller: a token past its tick is still returned until PurgeLoginTokens
// deletes it.
std::optional<LoginTokenRow> SqliteStorage::FindLoginToken(std::string_view tokenHash) {
    std::lock_guard guard(_lock);
    Statement q(
        _db,
        "SELECT token_hash, account_id, session_hash, expires_tick FROM login_tokens WHERE token_hash = ?1");
    q.Bind(1, tokenHash);
    if (!q.Step()) return std::nullopt;
    return LoginTokenRow{q.Text(0), uint32_t(q.Int(1)), q.Text(2), q.Int(3)};
}

// Also moves the token to the given session, so RevokeSessionTokens finds it under the new hash
// from then on.
void SqliteStorage::TouchLoginToken(std::string_view tokenHash, int64_t expiresTick,
                                    std::string_view sessionHash) {
    std::lock_guard guard(_lock);
    RunBound(_db, "UPDATE login_tokens SET expires_tick = ?2, session_hash = ?3 WHERE token_hash = ?1",
             tokenHash, expiresTick, sessionHash);
}

// Several tokens may share a session; the result is how many were deleted, 0 if none.
int SqliteStorage::RevokeSessionTokens(std::string_view sessionHash) {
    std::lock_guard guard(_lock);
    return RunBound(_db, "DELETE FROM login_tokens WHERE session_hash = ?1", sessionHash);
}

int SqliteStorage::RevokeAccountTokens(uint32_t accountId) {
    std::lock_guard guard(_lock);
    return RunBound(_db, "DELETE FROM login_tokens WHERE account_id = ?1", int64_t(accountId));
}

// At nowTick 100 a token expiring at 99 is deleted and one expiring at 100 stays.
int SqliteStorage::PurgeLoginTokens(int64_t nowTick) {
    std::lock_guard guard(_lock);
    return RunBound(_db, "DELETE FROM login_tokens WHERE expires_tick < ?1", nowTick);
}

// account_id has no foreign key here, so a key can be stored with 0 before it has an account.
void SqliteStorage::AddAccessKey(const AccessKeyRow& key) {
    std::lock_guard guard(_lock);
    RunBound(_db,
             "INSERT INTO access_keys (key_hash, session_hash, state, expires_tick, account_id, client_id, "
             "captcha_verified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
             key.keyHash, key.sessionHash, int64_t(key.state), key.expiresTick, int64_t(key.accountId),
             key.clientId, int64_t(key.captchaVerified));
}

// Takes no lock itself, so that TakeAccessKey and ConsumeAuthorisedKey can check and update a key
// under the one they hold. State and expiry are theirs to judge.
std::optional<AccessKeyRow> SqliteStorage::FindAccessKeyLocked(std::string_view keyHash) {
    Statement q(_db,
                "SELECT key_hash, session_hash, state, expires_tick, account_id, client_id, captcha_verified "
                "FROM access_keys WHERE key_hash = ?1");
    q.Bind(1, keyHash);
    if (!q.Step()) return std::nullopt;
    AccessKeyRow row;
    row.keyHash = q.Text(0);
    row.sessionHash = q.Text(1);
    row.state = AccessKeyState(q.Int(2));
    row.expiresTick = q.Int(3);
    row.accountId = uint32_t(q.Int(4));
    row.clientId = q.Text(5);
    row.captchaVerified = q.Int(6) != 0;
    return row;
}

std::optional<AccessKeyRow> SqliteStorage::FindAccessKey(std::string_view keyHash) {
    std::lock_guard guard(_lock);
    return FindAccessKeyLocked(keyHash);
}

// Claims an Issued key for its session once. Check and update share one lock and one write
// transaction, so of two simultaneous calls one gets the row and the other nullopt. The returned
// row was read before the update and still says Issued.
std::optional<AccessKeyRow> SqliteStorage::TakeAccessKey(std::string_view keyHash,
                                                         std::string_view sessionHash, int64_t nowTick,
                                                         bool allowResetFamily) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    auto row = FindAccessKeyLocked(keyHash);
    // The expiry tick itself is too late: a key with expiresTick 100 can be taken at 99 but not at
    // 100.
    if (!row || row->sessionHash != sessionHash || row->expiresTick <= nowTick) return std::nullopt;
    // A ResetFamily key is not used up, so it can be taken repeatedly until it expires; nothing
    // was written, and the rollback has no effect.
    if (row->state == AccessKeyState::ResetFamily && allowResetFamily) return row;
    if (row->state != AccessKeyState::Issued) return std::nullopt;
    RunBound(_db, "UPDATE access_keys SET state = ?2 WHERE key_hash = ?1", keyHash,
             int64_t(AccessKeyState::Used));
    tx.Commit();
    return row;
}

// Leaves session_hash alone, so a key stays with the session it was added for. An unknown hash
// changes nothing.
void SqliteStorage::UpdateAccessKey(const AccessKeyRow& key) {
    std::lock_guard guard(_lock);
    RunBound(_db,
             "UPDATE access_keys SET state = ?2, expires_tick = ?3, account_id = ?4, client_id = ?5, "
             "captcha_verified = ?6 WHERE key_hash = ?1",
             key.keyHash, int64_t(key.state), key.expiresTick, int64_t(key.accountId), key.clientId,
             int64_t(key.captchaVerified));
}

// Trades an Authorised key for its account id once. Any failed condition gives nullopt without
// telling which, and leaves the key unchanged, so a call with the wrong clientId does not use it
// up.
std::optional<uint32_t> SqliteStorage::ConsumeAuthorisedKey(std::string_view keyHash,
                                                            std::string_view clientId, int64_t nowTick) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    auto row = FindAccessKeyLocked(keyHash);
    if (!row || row->state != AccessKeyState::Authorised || row->expiresTick <= nowTick ||
        row->clientId != clientId || row->accountId == 0) {
        return std::nullopt;
    }
    RunBound(_db, "UPDATE access_keys SET state = ?2 WHERE key_hash = ?1", keyHash,
             int64_t(AccessKeyState::Consumed));
    tx.Commit();
    return row->accountId;
}

// A key expiring exactly at nowTick survives this purge, although TakeAccessKey and
// ConsumeAuthorisedKey already refuse it.
int SqliteStorage::PurgeAccessKeys(int64_t nowTick) {
    std::lock_guard guard(_lock);
    return RunBound(_db, "DELETE FROM access_keys WHERE expires_tick < ?1", nowTick);
}

// An account has at most one code: a new one replaces the old, and the wrong count is taken from
// `code` rather than carried over.
void SqliteStorage::PutResetCode(const ResetCodeRow& code) {
    std::lock_guard guard(_lock);
    RunBound(_db,
             "INSERT OR REPLACE INTO reset_codes (account_id, salt, code_hash, expires_tick, wrong_count) "
             "VALUES (?1, ?2, ?3, ?4, ?5)",
             int64_t(code.accountId), code.salt, code.codeHash, code.expiresTick, int64_t(code.wrongCount));
}

std::optional<ResetCodeRow> SqliteStorage::FindResetCode(uint32_t accountId) {
    std::lock_guard guard(_lock);
    Statement q(_db,
                "SELECT account_id, salt, code_hash, expires_tick, wrong_count FROM reset_codes WHERE "
                "account_id = ?1");
    q.Bind(1, int64_t(accountId));
    if (!q.Step()) return std::nullopt;
    return ResetCodeRow{uint32_t(q.Int(0)), q.Text(1), q.Text(2), q.Int(3), int32_t(q.Int(4))};
}

// Stores the count as given instead of adding to it; without a stored code nothing changes.
void SqliteStorage::SetResetCodeWrongCount(uint32_t accountId, int32_t wrongCount) {
    std::lock_guard guard(_lock);
    RunBound(_db, "UPDATE reset_codes SET wrong_count = ?2 WHERE account_id = ?1", int64_t(accountId),
             int64_t(wrongCount));
}

// The new hash, the removal of the account's login tokens and the removal of the code commit
// together, so neither an old login token nor the spent code outlives the change. Credentials of
// kinds other than Email keep their hash.
void SqliteStorage::CompletePasswordReset(uint32_t accountId, std::string_view passwordHash) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    RunBound(_db, "UPDATE credentials SET password_hash = ?2 WHERE account_id = ?1 AND kind = ?3",
             int64_t(accountId), passwordHash, int64_t(CredentialKind::Email));
    RunBound(_db, "DELETE FROM login_tokens WHERE account_id = ?1", int64_t(accountId));
    RunBound(_db, "DELETE FROM reset_codes WHERE account_id = ?1", int64_t(accountId));
    tx.Commit();
}

// The first stored value wins: if the name exists, `made` is dropped and the stored secret
// returned. Because the write lock is taken before the lookup, two processes starting together end
// up with the same secret.
std::string SqliteStorage::GetOrCreateSecret(std::string_view name, std::string_view made) {
    std::lock_guard guard(_lock);
    SqliteDb::Transaction tx(_db);
    {
        Statement q(_db, "SELECT value FROM secrets WHERE name = ?1");
        q.Bind(1, name);
        if (q.Step()) return q.Text(0);
    }
    RunBound(_db, "INSERT INTO secrets (name, value) VALUES (?1, ?2)", name, made);
    tx.Commit();
    return std::string(made);
}

void SqliteStorage::AddReport(const ReportRow& report) {
    std::lock_guard guard(_lock);
    RunBound(_db, "INSERT INTO reports (kind, tick, address, body) VALUES (?1, ?2, ?3, ?4)", report.kind,
             report.tick, report.address, report.text);
}

// Returns the oldest matches first, so when more than `limit` match, the newest are the ones left
// out. A report made exactly at sinceTick is included.
std::vector<ReportRow> SqliteStorage::ListReports(std::string_view kind, int64_t sinceTick, int limit) {
    std::lock_guard guard(_lock);
    Statement q(
        _db,
        "SELECT id, kind, tick, address, body FROM reports WHERE (?1 = '' OR kind = ?1) AND tick >= ?2 "
        "ORDER BY id LIMIT ?3");
    q.Bind(1, kind).Bind(2, sinceTick).Bind(3, int64_t(limit));
    std::vector<ReportRow> rows;
    while (q.Step()) rows.push_back(ReportRow{q.Int(0), q.Text(1), q.Int(2), q.Text(3), q.Text(4)});
    return rows;
}
