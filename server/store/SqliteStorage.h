#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/store/SqliteDb.h"
#include "server/store/Storage.h"
#include "server/store/WalCheckpointer.h"

// Storage in one SQLite file: WAL journal, foreign keys on, schema migrated
// at open. One connection for the calls, serialised by a lock (writes are
// serialised by SQLite anyway, and the slow work of a request, the password
// derivation, runs outside storage); a second one, on a thread of its own,
// makes the log's checkpoints (WalCheckpointer).
class SqliteStorage final : public Storage {
public:
    // Opens or creates the database file; throws StorageError.
    explicit SqliteStorage(const std::filesystem::path& file);

    std::optional<uint32_t> CreateAccount(const NewAccount& account) override;
    std::optional<AccountRow> FindAccount(uint32_t accountId) override;
    std::optional<CredentialRow> FindCredential(CredentialKind kind, std::string_view key) override;
    void SetBanEnd(uint32_t accountId, int64_t banEndTick) override;

    std::vector<HoldingRow> ListHoldings(uint32_t accountId) override;
    ChangeResult ApplyAccountChange(const AccountChangeRow& change) override;
    MatchResultStored ApplyMatchResult(const MatchResultRow& result,
                                       const std::vector<AccountChangeRow>& changes) override;
    std::vector<MatchResultRow> ListMatchResults(uint32_t accountId, int limit) override;
    std::optional<uint32_t> FindAccountByName(std::string_view name) override;

    std::vector<RelationRow> ListRelations(uint32_t accountId) override;
    void SetRelations(const std::vector<RelationRow>& rows) override;

    void AddLoginToken(const LoginTokenRow& token) override;
    std::optional<LoginTokenRow> FindLoginToken(std::string_view tokenHash) override;
    void TouchLoginToken(std::string_view tokenHash, int64_t expiresTick,
                         std::string_view sessionHash) override;
    int RevokeSessionTokens(std::string_view sessionHash) override;
    int RevokeAccountTokens(uint32_t accountId) override;
    int PurgeLoginTokens(int64_t nowTick) override;

    void AddAccessKey(const AccessKeyRow& key) override;
    std::optional<AccessKeyRow> TakeAccessKey(std::string_view keyHash, std::string_view sessionHash,
                                              int64_t nowTick, bool allowResetFamily) override;
    void UpdateAccessKey(const AccessKeyRow& key) override;
    std::optional<AccessKeyRow> FindAccessKey(std::string_view keyHash) override;
    std::optional<uint32_t> ConsumeAuthorisedKey(std::string_view keyHash, std::string_view clientId,
                                                 int64_t nowTick) override;
    int PurgeAccessKeys(int64_t nowTick) override;

    void PutResetCode(const ResetCodeRow& code) override;
    std::optional<ResetCodeRow> FindResetCode(uint32_t accountId) override;
    void SetResetCodeWrongCount(uint32_t accountId, int32_t wrongCount) override;
    void CompletePasswordReset(uint32_t accountId, std::string_view passwordHash) override;

    // Log frames the background checkpoints have carried into the file.
    uint64_t CheckpointedFrames() const { return _checkpointer ? _checkpointer->CheckpointedFrames() : 0; }

    std::string GetOrCreateSecret(std::string_view name, std::string_view made) override;

    void AddReport(const ReportRow& report) override;
    std::vector<ReportRow> ListReports(std::string_view kind, int64_t sinceTick, int limit) override;

    // Default values of a new account (content's new-account defaults).
    static constexpr int64_t NewAccountCoin = 1000;
    static constexpr int64_t NewAccountGem = 10;
    static constexpr int32_t NewAccountMatchCoins = 200;

private:
    std::optional<AccessKeyRow> FindAccessKeyLocked(std::string_view keyHash);

    // A statement prepared once and kept (the master's frequent writes).
    // One account change inside the caller's transaction.
    ChangeResult WriteAccountChange(const AccountChangeRow& change);
    SqliteDb::Statement& Kept(std::unique_ptr<SqliteDb::Statement>& slot, const char* sql);

    std::mutex _lock;
    SqliteDb _db;
    // After _db, so that they are finalised before the connection closes.
    std::unique_ptr<SqliteDb::Statement> _updateAccount, _upsertHolding, _nameTaken, _listHoldings;
    // The log's checkpoints, off the committing connection (none in memory).
    std::unique_ptr<WalCheckpointer> _checkpointer;
};
