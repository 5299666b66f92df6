/*
 * Turns SQLite's C calls into objects whose failed opens, prepares, binds, steps and Exec calls
 * surface as StorageError. A Statement is compiled on construction, then bound, then stepped; the
 * column getters read the row Step last stopped on. A Transaction begins on construction and rolls
 * back on destruction unless Commit succeeded, so an early return undoes its writes just as an
 * exception does.
 */
#include "server/store/SqliteDb.h"

#include "server/store/StorageError.h"

SqliteDb::SqliteDb(const std::filesystem::path& file) {
    int rc = sqlite3_open_v2(file.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // SQLite usually hands out a handle even when opening fails, and a throwing constructor never
    // reaches the destructor, so the handle is closed here, after its message is copied.
    if (rc != SQLITE_OK) {
        std::string what = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        sqlite3_close(_db);
        _db = nullptr;
        throw StorageError("cannot open " + file.string() + ": " + what);
    }
    sqlite3_busy_timeout(_db, 5000);
    sqlite3_extended_result_codes(_db, 1);
}

SqliteDb::~SqliteDb() {
    sqlite3_close_v2(_db);
}

void SqliteDb::Fail(const std::string& what) const {
    throw StorageError(what + ": " + sqlite3_errmsg(_db));
}

void SqliteDb::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string what = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError("SQL failed: " + what);
    }
}

int64_t SqliteDb::LastInsertId() const {
    return sqlite3_last_insert_rowid(_db);
}
// Counts the latest INSERT, UPDATE or DELETE only, without rows removed by foreign key cascades.
int SqliteDb::Changes() const {
    return sqlite3_changes(_db);
}

SqliteDb::Statement::Statement(SqliteDb& db, const char* sql) : _db(db) {
    if (sqlite3_prepare_v2(db._db, sql, -1, &_stmt, nullptr) != SQLITE_OK) db.Fail("prepare failed");
}

SqliteDb::Statement::~Statement() {
    sqlite3_finalize(_stmt);
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) _db.Fail("bind failed");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, double value) {
    if (sqlite3_bind_double(_stmt, index, value) != SQLITE_OK) _db.Fail("bind failed");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
    if (sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        _db.Fail("bind failed");
    }
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::BindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        _db.Fail("bind failed");
    }
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::BindNull(int index) {
    if (sqlite3_bind_null(_stmt, index) != SQLITE_OK) _db.Fail("bind failed");
    return *this;
}

void SqliteDb::Statement::Reset() {
    sqlite3_reset(_stmt);
    // A parameter left unbound in the next run is then NULL, not the previous run's value.
    sqlite3_clear_bindings(_stmt);
}

bool SqliteDb::Statement::Step() {
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    _db.Fail("step failed");
}

void SqliteDb::Statement::Run() {
    while (Step()) {
    }
}

int64_t SqliteDb::Statement::Int(int column) const {
    return sqlite3_column_int64(_stmt, column);
}
double SqliteDb::Statement::Real(int column) const {
    return sqlite3_column_double(_stmt, column);
}

std::string SqliteDb::Statement::Text(int column) const {
    // Going by byte count keeps embedded NULs; SQL NULL and a zero-length value both come back as
    // an empty string.
    const void* data = sqlite3_column_blob(_stmt, column);
    int size = sqlite3_column_bytes(_stmt, column);
    return data ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
}

SqliteDb::Transaction::Transaction(SqliteDb& db) : _db(db) {
    // IMMEDIATE takes the write lock up front, so no other writer can change what the transaction
    // reads before it writes.
    _db.Exec("BEGIN IMMEDIATE");
}

SqliteDb::Transaction::~Transaction() {
    // Exec could throw out of a destructor, so SQLite is called directly and its result ignored.
    if (!_done) sqlite3_exec(_db._db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteDb::Transaction::Commit() {
    _db.Exec("COMMIT");
    _done = true;
}
