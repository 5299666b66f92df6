#pragma once

#include "server/master/storage/MasterStore.h"

class Storage;
class TeskClock;

// The master's storage on the servers' shared Storage: account columns for
// the currencies, statistics and daily bookkeeping, one holding row per item,
// effect, skill and quest progress (the record's JSON), and the shared
// report table. An account the master has not seen yet (made by the web
// service) gets the catalogue's first holdings at its first load.
class StorageMasterStore : public MasterStore {
public:
    enum HoldingKind { kItem = 1, kEffect = 2, kSkill = 3, kQuest = 4 };

    StorageMasterStore(Storage& storage, const MasterCatalogue& catalogue, const TeskClock& clock);

    std::optional<AccountRecord> LoadAccount(uint32_t id, const MasterCatalogue& catalogue) override;
    uint32_t CreateAccount(const AccountRecord& account) override;
    CommitResult Commit(const AccountChange& change) override;
    uint32_t FindAccountByName(const std::string& name) override;
    std::vector<RelationRow> ListRelations(uint32_t id) override;
    bool SetRelations(const std::vector<RelationRow>& rows) override;
    std::string AccountName(uint32_t id) override;
    MatchCommit CommitMatch(const MatchResultRow& result, const std::vector<AccountChange>& changes) override;
    std::vector<MatchResultRow> MatchHistory(uint32_t id, int limit) override;
    bool AddReport(const StoredReport& report) override;
    std::vector<StoredReport> ListReports(const std::string& kind, int64_t sinceTick) override;

private:
    Storage& _storage;
    const MasterCatalogue& _catalogue;
    const TeskClock& _clock;
};
