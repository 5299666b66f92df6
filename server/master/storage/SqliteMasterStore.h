#pragma once

#include <filesystem>
#include <mutex>

#include "server/master/storage/MasterStore.h"
#include "server/master/storage/SqliteDb.h"

// The master's storage on SQLite: accounts, their holdings (one row per
// item, effect, skill and quest, the record's JSON form) and the reports.
// One connection, used under a lock by whichever thread calls.
class SqliteMasterStore final : public MasterStore {
public:
    static constexpr int SCHEMA_VERSION = 1;

    // Opens or creates the database and brings its schema up to date.
    // Throws SqliteError.
    explicit SqliteMasterStore(const std::filesystem::path& file);

    std::optional<AccountRecord> LoadAccount(uint32_t id, const MasterCatalogue& catalogue) override;
    uint32_t CreateAccount(const AccountRecord& account) override;
    CommitResult Commit(const AccountChange& change) override;
    uint32_t FindAccountByName(const std::string& name) override;
    bool AddReport(const StoredReport& report) override;
    std::vector<StoredReport> ListReports(const std::string& kind, int64_t sinceTick) override;

private:
    void Migrate();
    void WriteHolding(uint32_t accountId, int kind, uint32_t holdingId, const JsonNode& body);

    std::mutex _lock;
    SqliteDb _db;
};
