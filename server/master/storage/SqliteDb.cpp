/*
 * Wraps one SQLite connection, its prepared statements and its transactions, so that failed calls
 * surface as SqliteError and cleanup follows scope. A statement is prepared, bound, stepped and
 * read column by column, then finalized by its destructor. Statements and transactions refer to
 * the connection and must end before it does.
 */
#include "server/master/storage/SqliteDb.h"

#include <sqlite3.h>

SqliteDb::SqliteDb(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.string().c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails; its message must be read before
        // that handle is closed.
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(_db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so it has to be made at every open.
    Exec("PRAGMA foreign_keys=ON");
}

SqliteDb::~SqliteDb() {
    sqlite3_close(_db);
}

void SqliteDb::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(message);
    }
}

int64_t SqliteDb::LastInsertId() const {
    return sqlite3_last_insert_rowid(_db);
}

void SqliteDb::Fail(const std::string& what) const {
    throw SqliteError(what + ": " + sqlite3_errmsg(_db));
}

SqliteDb::Statement::Statement(SqliteDb& db, const char* sql) : _db(db) {
    if (sqlite3_prepare_v2(db._db, sql, -1, &_stmt, nullptr) != SQLITE_OK) db.Fail("prepare");
}

SqliteDb::Statement::~Statement() {
    sqlite3_finalize(_stmt);
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) _db.Fail("bind");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, double value) {
    if (sqlite3_bind_double(_stmt, index, value) != SQLITE_OK) _db.Fail("bind");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound.
    if (sqlite3_bind_text(_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        _db.Fail("bind");
    return *this;
}

bool SqliteDb::Statement::Step() {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    _db.Fail("step");
}

void SqliteDb::Statement::Run() {
    while (Step()) {
    }
    sqlite3_reset(_stmt);
}

int64_t SqliteDb::Statement::Int(int column) const {
    return sqlite3_column_int64(_stmt, column);
}

double SqliteDb::Statement::Real(int column) const {
    return sqlite3_column_double(_stmt, column);
}

std::string SqliteDb::Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    // Using the byte count keeps text with embedded zero bytes whole; NULL becomes an empty
    // string.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
}

SqliteDb::Transaction::Transaction(SqliteDb& db) : _db(db) {
    // Takes the write lock at once, so a check made inside still holds when the writes follow.
    _db.Exec("BEGIN IMMEDIATE");
}

SqliteDb::Transaction::~Transaction() {
    // An exception escaping a destructor would end the program, so a failed rollback is swallowed.
    if (!_done) {
        try {
            _db.Exec("ROLLBACK");
        } catch (const SqliteError&) {
        }
    }
}

void SqliteDb::Transaction::Commit() {
    _db.Exec("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still tries to roll back.
    _done = true;
}
