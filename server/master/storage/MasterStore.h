#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/master/account/AccountRecord.h"
#include "server/store/StoreTypes.h"

class MasterCatalogue;

// A report a client sent (REPORT, PLAY_ERROR), kept verbatim.
struct StoredReport {
    std::string kind;  // "report" or "playError"
    uint32_t accountId = 0;
    int32_t clientType = 0;
    int32_t subType = 0;  // the ReportType or the PlayError kind
    int64_t tick = 0;
    std::string text;
    std::string detail;  // the JSON text as received
};

// What the master needs from storage. Every call is one transaction; an
// implementation may be called from several threads.
class MasterStore {
public:
    enum class CommitResult { Ok, NameTaken, Failed };

    virtual ~MasterStore() = default;

    // The account with its valid holdings resolved against the catalogue
    // (holdings the catalogue no longer knows are left out); none when no
    // such account exists.
    virtual std::optional<AccountRecord> LoadAccount(uint32_t id, const MasterCatalogue& catalogue) = 0;
    // Stores a new account and gives its id (from 1 upward); 0 on failure.
    virtual uint32_t CreateAccount(const AccountRecord& account) = 0;
    // Writes the change whole or not at all. A name is unique compared
    // case-insensitively; a taken one gives NameTaken and changes nothing.
    virtual CommitResult Commit(const AccountChange& change) = 0;
    // The id of the account with that name (case-insensitive), or 0.
    virtual uint32_t FindAccountByName(const std::string& name) = 0;

    // The account's relations: other account's id, relation and name.
    virtual std::vector<RelationRow> ListRelations(uint32_t id) = 0;
    // Both sides of a relation change together, or nothing (false).
    virtual bool SetRelations(const std::vector<RelationRow>& rows) = 0;
    // The name of any account ("" when none).
    virtual std::string AccountName(uint32_t id) = 0;

    // A finished match: its result and the seats' changes in one
    // transaction. A match stored before (same room and match number)
    // changes nothing and gives AlreadyStored.
    enum class MatchCommit { Stored, AlreadyStored, Failed };
    virtual MatchCommit CommitMatch(const MatchResultRow& result,
                                    const std::vector<AccountChange>& changes) = 0;
    // The newest stored matches the account played (the match history).
    virtual std::vector<MatchResultRow> MatchHistory(uint32_t id, int limit) = 0;

    virtual bool AddReport(const StoredReport& report) = 0;
    // Reports of `kind` ("" for all) from `sinceTick` on, oldest first.
    virtual std::vector<StoredReport> ListReports(const std::string& kind, int64_t sinceTick) = 0;

    // The form names are compared in: ASCII letters lower-cased.
    static std::string NameKey(std::string_view name);
};
