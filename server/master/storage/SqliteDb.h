#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A failed SQLite call, with SQLite's message.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One SQLite connection in WAL mode with foreign keys on. Not thread-safe:
// the owner serialises its use.
class SqliteDb {
public:
    explicit SqliteDb(const std::filesystem::path& file);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void Exec(const char* sql);
    sqlite3* Handle() const { return _db; }
    int64_t LastInsertId() const;

    // A prepared statement; values are always bound, never pasted into SQL.
    class Statement {
    public:
        Statement(SqliteDb& db, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& Bind(int index, int64_t value);
        Statement& Bind(int index, double value);
        Statement& Bind(int index, std::string_view value);
        // True while a row is available; throws on an error.
        bool Step();
        // Runs a statement that returns no rows.
        void Run();
        int64_t Int(int column) const;
        double Real(int column) const;
        std::string Text(int column) const;

    private:
        SqliteDb& _db;
        sqlite3_stmt* _stmt = nullptr;
    };

    // BEGIN IMMEDIATE ... COMMIT; rolls back when destroyed uncommitted.
    class Transaction {
    public:
        explicit Transaction(SqliteDb& db);
        ~Transaction();
        void Commit();

    private:
        SqliteDb& _db;
        bool _done = false;
    };

private:
    [[noreturn]] void Fail(const std::string& what) const;
    sqlite3* _db = nullptr;
};
