#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Thin RAII layer over one SQLite connection. Every value goes through a
// bound parameter; SQL text is always a constant of the program.
class SqliteDb {
public:
    explicit SqliteDb(const std::filesystem::path& file);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Runs constant SQL without parameters (pragmas, schema steps).
    void Exec(const char* sql);
    int64_t LastInsertId() const;
    int Changes() const;
    sqlite3* Handle() const { return _db; }

    class Statement {
    public:
        Statement(SqliteDb& db, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // Parameters are numbered from 1.
        Statement& Bind(int index, int64_t value);
        Statement& Bind(int index, double value);
        Statement& Bind(int index, std::string_view text);
        Statement& BindBlob(int index, std::string_view bytes);
        Statement& BindNull(int index);
        // Makes a statement kept for reuse ready for new bindings.
        void Reset();
        // True while a row is available; false when done. Throws on error.
        bool Step();
        // Runs to the end (for writes).
        void Run();

        int64_t Int(int column) const;
        double Real(int column) const;
        std::string Text(int column) const;

    private:
        SqliteDb& _db;
        sqlite3_stmt* _stmt = nullptr;
    };

    // BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
    class Transaction {
    public:
        explicit Transaction(SqliteDb& db);
        ~Transaction();
        void Commit();

    private:
        SqliteDb& _db;
        bool _done = false;
    };

    [[noreturn]] void Fail(const std::string& what) const;

private:
    sqlite3* _db = nullptr;
};
