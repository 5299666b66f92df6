/*
 * Holds the database schema as an ordered list of SQL steps and applies those a database has not
 * had yet. The stored version doubles as the index of the next step: a new database is at 0 and
 * runs all four, while one at 2 runs kSteps[2] and kSteps[3] and ends at 4. SqliteStorage calls
 * Migrate from its constructor, before its other methods can touch the tables.
 */
#include "server/store/SqliteSchema.h"

#include <iterator>
#include <string>

#include "server/store/SqliteDb.h"
#include "server/store/StorageError.h"

namespace {

// Step i brings version i to version i + 1. Steps are never edited once
// released; a change of the schema is a new step at the end.
const char* const kSteps[] = {
    // 0 -> 1: accounts, credentials, tokens, access keys, reset codes,
    // secrets, reports.
    R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_type INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    coin INTEGER NOT NULL DEFAULT 0,
    gem INTEGER NOT NULL DEFAULT 0,
    win INTEGER NOT NULL DEFAULT 0,
    lose INTEGER NOT NULL DEFAULT 0,
    draw INTEGER NOT NULL DEFAULT 0,
    leave INTEGER NOT NULL DEFAULT 0,
    point REAL NOT NULL DEFAULT 1000.0,
    highest_point REAL NOT NULL DEFAULT 1000.0,
    last_reset_day INTEGER NOT NULL DEFAULT 0,
    match_coins_left INTEGER NOT NULL DEFAULT 0,
    ban_end_tick INTEGER NOT NULL DEFAULT 0,
    created_tick INTEGER NOT NULL
);
CREATE UNIQUE INDEX accounts_name ON accounts(name) WHERE name <> '';

CREATE TABLE credentials (
    kind INTEGER NOT NULL,
    cred_key TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    password_hash TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (kind, cred_key)
);
CREATE INDEX credentials_account ON credentials(account_id);

CREATE TABLE login_tokens (
    token_hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    session_hash TEXT NOT NULL,
    expires_tick INTEGER NOT NULL
);
CREATE INDEX login_tokens_session ON login_tokens(session_hash);
CREATE INDEX login_tokens_account ON login_tokens(account_id);

CREATE TABLE access_keys (
    key_hash TEXT PRIMARY KEY,
    session_hash TEXT NOT NULL,
    state INTEGER NOT NULL,
    expires_tick INTEGER NOT NULL,
    account_id INTEGER NOT NULL DEFAULT 0,
    client_id TEXT NOT NULL DEFAULT '',
    captcha_verified INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX access_keys_expiry ON access_keys(expires_tick);

CREATE TABLE reset_codes (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    salt TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    expires_tick INTEGER NOT NULL,
    wrong_count INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE secrets (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

CREATE TABLE reports (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL,
    tick INTEGER NOT NULL,
    address TEXT NOT NULL,
    body TEXT NOT NULL
);
CREATE INDEX reports_kind_tick ON reports(kind, tick);
)sql",
    // 1 -> 2: the master's holdings (items, effects, skills, quest progress)
    // and its daily bookkeeping.
    R"sql(
ALTER TABLE accounts ADD COLUMN last_online_day INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN master_seeded INTEGER NOT NULL DEFAULT 0;
CREATE TABLE holdings (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind INTEGER NOT NULL,
    holding_id INTEGER NOT NULL,
    body TEXT NOT NULL,
    PRIMARY KEY (account_id, kind, holding_id)
) WITHOUT ROWID;
)sql",
    // 2 -> 3: relations between accounts (friends, requests, blocks), one
    // row per side.
    R"sql(
CREATE TABLE relations (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    other_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    relation INTEGER NOT NULL,
    PRIMARY KEY (account_id, other_id)
) WITHOUT ROWID;
CREATE INDEX relations_other ON relations(other_id);
)sql",
    // 3 -> 4: the results of finished matches (the host's room-end report
    // as JSON), one row per match, and who played in each.
    R"sql(
CREATE TABLE match_results (
    room_id INTEGER NOT NULL,
    match_number INTEGER NOT NULL,
    tick INTEGER NOT NULL,
    body TEXT NOT NULL,
    PRIMARY KEY (room_id, match_number)
) WITHOUT ROWID;
CREATE TABLE match_players (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    room_id INTEGER NOT NULL,
    match_number INTEGER NOT NULL,
    PRIMARY KEY (account_id, room_id, match_number),
    FOREIGN KEY (room_id, match_number) REFERENCES match_results(room_id, match_number) ON DELETE CASCADE
) WITHOUT ROWID;
)sql",
};

}  // namespace

namespace SqliteSchema {

// Derived from the list, so appending a fifth step raises the version from 4 to 5 by itself.
// Removing an entry or inserting one in the middle would shift the numbers that existing databases
// have stored.
int CurrentVersion() {
    return static_cast<int>(std::size(kSteps));
}

// A database that is already current only has its version read. When a step fails, the earlier
// steps stay committed and the failed one is rolled back, so the next call continues with that
// step.
void Migrate(SqliteDb& db) {
    int version = 0;
    {
        // The inner block finalizes this statement before the first step, so no read is still open
        // while the schema changes.
        SqliteDb::Statement read(db, "PRAGMA user_version");
        if (read.Step()) version = static_cast<int>(read.Int(0));
    }
    // This program has no step that leads back from a later schema, so it stops before running
    // one. With four steps, a stored 5 throws, while 4 passes and skips the loop.
    if (version > CurrentVersion()) {
        throw StorageError("the database has schema version " + std::to_string(version) +
                           ", newer than this program's " + std::to_string(CurrentVersion()));
    }
    for (; version < CurrentVersion(); ++version) {
        SqliteDb::Transaction tx(db);
        // A step is several statements in one string. If one of them fails, Exec throws and tx
        // also takes back the tables created before it, since SQLite's schema changes are
        // transactional.
        db.Exec(kSteps[version]);
        // PRAGMA takes no bound parameters; the value is the program's own.
        db.Exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
        // The version number is stored in the database file and commits together with the tables.
        // Set outside the transaction, it could miss a step already applied, whose CREATE TABLE
        // would then fail on the next run.
        tx.Commit();
    }
}

}  // namespace SqliteSchema
