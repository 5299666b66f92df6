#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/StoreTypes.h"

// Everything the servers keep across restarts, behind one narrow interface
// so that a database server can take the embedded SQLite's place. Hashes
// only: no method takes or returns a password, token, key or code in clear.
// Every method is one transaction and safe to call from any thread; storage
// failures throw StorageError.
class Storage {
public:
    virtual ~Storage() = default;

    // --- accounts and credentials
    // The new account's id, or none when the credential is already taken.
    virtual std::optional<uint32_t> CreateAccount(const NewAccount& account) = 0;
    virtual std::optional<AccountRow> FindAccount(uint32_t accountId) = 0;
    virtual std::optional<CredentialRow> FindCredential(CredentialKind kind, std::string_view key) = 0;
    virtual void SetBanEnd(uint32_t accountId, int64_t banEndTick) = 0;

    // --- the master's view of an account
    virtual std::vector<HoldingRow> ListHoldings(uint32_t accountId) = 0;
    // The whole change or none of it. A name is unique compared without
    // regard to ASCII case; a taken one gives NameTaken and changes nothing.
    virtual ChangeResult ApplyAccountChange(const AccountChangeRow& change) = 0;
    // A finished match and its seats' account changes in one transaction;
    // a match already stored (same room and match number) changes nothing.
    virtual MatchResultStored ApplyMatchResult(const MatchResultRow& result,
                                               const std::vector<AccountChangeRow>& changes) = 0;
    // The newest matches the account played, at most `limit`.
    virtual std::vector<MatchResultRow> ListMatchResults(uint32_t accountId, int limit) = 0;
    // The account with that name (ASCII case ignored), or none.
    virtual std::optional<uint32_t> FindAccountByName(std::string_view name) = 0;

    // --- relations between accounts
    // The account's relations (relation not 0), with the other account's
    // name, ordered by the other account's id.
    virtual std::vector<RelationRow> ListRelations(uint32_t accountId) = 0;
    // Writes every row in one transaction (relation 0 removes the row), so
    // that both sides of a change are stored together or not at all.
    virtual void SetRelations(const std::vector<RelationRow>& rows) = 0;

    // --- login tokens
    virtual void AddLoginToken(const LoginTokenRow& token) = 0;
    virtual std::optional<LoginTokenRow> FindLoginToken(std::string_view tokenHash) = 0;
    // Slides the expiry and binds the token to the session that used it.
    virtual void TouchLoginToken(std::string_view tokenHash, int64_t expiresTick,
                                 std::string_view sessionHash) = 0;
    // Both return the number of tokens revoked.
    virtual int RevokeSessionTokens(std::string_view sessionHash) = 0;
    virtual int RevokeAccountTokens(uint32_t accountId) = 0;
    // Drops tokens whose sliding expiry passed before `nowTick`.
    virtual int PurgeLoginTokens(int64_t nowTick) = 0;

    // --- access keys
    virtual void AddAccessKey(const AccessKeyRow& key) = 0;
    // Takes the key for one account operation: a live key of this session
    // in state Issued becomes Used (and is returned as it was); a live key in
    // state ResetFamily is returned unchanged when `allowResetFamily`. Any
    // other key gives none. Atomic: two requests never both take one key.
    virtual std::optional<AccessKeyRow> TakeAccessKey(std::string_view keyHash, std::string_view sessionHash,
                                                      int64_t nowTick, bool allowResetFamily) = 0;
    virtual void UpdateAccessKey(const AccessKeyRow& key) = 0;
    virtual std::optional<AccessKeyRow> FindAccessKey(std::string_view keyHash) = 0;
    // For the master's LOGIN_REQ: an authorised, live key for exactly this
    // clientId becomes Consumed and its account id is returned.
    virtual std::optional<uint32_t> ConsumeAuthorisedKey(std::string_view keyHash, std::string_view clientId,
                                                         int64_t nowTick) = 0;
    // Drops keys that expired before `nowTick`.
    virtual int PurgeAccessKeys(int64_t nowTick) = 0;

    // --- password reset
    // Replaces any earlier code of the account.
    virtual void PutResetCode(const ResetCodeRow& code) = 0;
    virtual std::optional<ResetCodeRow> FindResetCode(uint32_t accountId) = 0;
    virtual void SetResetCodeWrongCount(uint32_t accountId, int32_t wrongCount) = 0;
    // New password hash, every login token of the account revoked and the
    // code consumed, in one transaction.
    virtual void CompletePasswordReset(uint32_t accountId, std::string_view passwordHash) = 0;

    // --- server secrets (e.g. the guest salt), made once and kept
    // The stored secret `name`, or `made` stored under it when none exists.
    virtual std::string GetOrCreateSecret(std::string_view name, std::string_view made) = 0;

    // --- reports, stored verbatim
    virtual void AddReport(const ReportRow& report) = 0;
    // Reports of `kind` ("" = all) at or after `sinceTick`, oldest first.
    virtual std::vector<ReportRow> ListReports(std::string_view kind, int64_t sinceTick, int limit) = 0;
};
