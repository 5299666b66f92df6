// The operator's commands: shutdown, server message, ban, kick, grant, the
// daily reset on demand, request statistics and reports.
#include "framework/log/TeskLog.h"
#include "server/master/MasterService.h"
#include "server/master/account/AccountRules.h"
#include "server/master/lobby/LobbyService.h"
#include "server/master/protocol/MasterMessages.h"

// Only announces the tick; the closing happens in OnTick, once the clock reaches it. Zero and
// negative values both clear the shutdown: -5 is stored as 0.
void MasterService::SetShutdown(int64_t tick) {
    _downTick = tick > 0 ? tick : 0;
    if (_downTick == 0) _isShutdownReached = false;
    Log(LogLevel::Info, "master: shutdown tick set to {0}", _downTick);
    for (auto& [id, conn] : _conns) {
        // The 0 of a cleared shutdown goes out too, so clients that were told of a shutdown also
        // hear that it is off.
        if (conn.state != MasterConnState::TransportAccepted) Send(conn, MasterMessages::DownTime(_downTick));
    }
}

void MasterService::SetServerMessage(const JsonNode& message) {
    // Anything but a JSON object, null included, becomes an empty object, so clients receive an
    // object whatever was passed in.
    _srvMsg = message.is_object() ? message : JsonNode::object();
    const std::string text = TeskJson::ToText(_srvMsg);
    for (auto& [id, conn] : _conns) {
        if (conn.state != MasterConnState::TransportAccepted)
            Send(conn, MasterMessages::Text(TCMMsgId::SRV_MSG, text));
    }
}

bool MasterService::Ban(uint32_t accountId, int64_t untilTick) {
    auto cached = _accounts.find(accountId);
    // An account that is not in memory is loaded only to prove that it exists; the record is
    // dropped, because the change below needs nothing from it.
    if (cached == _accounts.end() && !_store.LoadAccount(accountId, *_catalogue)) return false;
    AccountChange change;
    change.accountId = accountId;
    change.banEndTick = untilTick > 0 ? untilTick : 0;
    // Storage comes first: when the write fails, the record in memory stays as it was and nobody
    // is kicked.
    if (_store.Commit(change) != MasterStore::CommitResult::Ok) return false;
    if (cached != _accounts.end()) change.ApplyTo(cached->second);
    Log(LogLevel::Info, "master: account {0} banned until {1}", accountId, *change.banEndTick);
    // With Now() at 1000, an end tick of 2000 throws the player out at once, while 900 or 0 is
    // only stored.
    if (*change.banEndTick > Now()) {
        KickSession(accountId, "SID_LOGIN_BANNED");
        _lobby->RemoveFromRoom(accountId, LobbyService::kLeaveBanned);
    }
    return true;
}

bool MasterService::Kick(uint32_t accountId, const std::string& sid) {
    // Unlike Ban, this leaves the room place of an account without a session alone.
    if (!IsOnline(accountId)) return false;
    KickSession(accountId, sid.empty() ? "SID_DISCONNECTED" : sid);
    _lobby->RemoveFromRoom(accountId, LobbyService::kLeaveKicked);
    return true;
}

// Checks the items, then the account, and commits last, so a refusal before the commit changes
// nothing and leaves its reason in `error`.
bool MasterService::Grant(uint32_t accountId, const Currency& ccy, const JsonNode& items,
                          std::string& error) {
    Obtain obtain;
    if (ccy._coin != 0 || ccy._gem != 0) obtain._ccy = ccy;
    if (items.is_array()) {
        for (const auto& node : items) {
            // One unknown item refuses the whole grant: if the second of three is unknown, the
            // first is not granted either, as it was only collected in `obtain`.
            auto item = ChaItem::CreateFromJson(node, _catalogue->items);
            if (!item) {
                error = "unknown item " + TeskJson::GetString(node, "id");
                return false;
            }
            obtain._chaItems.push_back(*item);
        }
    } else if (!items.is_null()) {
        // Null passes as "no items", which allows a grant of currency alone; an object or a string
        // ends here.
        error = "items must be an array";
        return false;
    }
    auto cached = _accounts.find(accountId);
    // Keeps a record read from storage alive until the return, because `account` below may refer
    // to it.
    std::optional<AccountRecord> loaded;
    if (cached == _accounts.end()) {
        loaded = _store.LoadAccount(accountId, *_catalogue);
        if (!loaded) {
            error = "unknown account";
            return false;
        }
    }
    AccountRecord& account = cached != _accounts.end() ? cached->second : *loaded;
    // The rules alter this copy and note in `change` what to store; `account` follows only after a
    // successful commit.
    AccountRecord working = account;
    AccountChange change;
    change.accountId = accountId;
    AccountRules::GrantObtain(working, change, obtain, Now());
    if (CommitChange(account, working, change) != MasterStore::CommitResult::Ok) {
        error = "the grant could not be stored";
        return false;
    }
    // For an account loaded just for this grant, the result lives in storage and there is no
    // session to push to.
    if (cached != _accounts.end()) PushChange(accountId, change);
    return true;
}

JsonNode MasterService::RequestStats(std::optional<uint32_t> accountId) const {
    auto named = [](const std::map<uint8_t, uint64_t>& counts) {
        JsonNode node = JsonNode::object();
        for (const auto& [id, count] : counts) {
            const auto name = TCMMsgIdName(id);
            // An id without a name appears under its number, so its count is not lost.
            node[name.empty() ? std::to_string(id) : std::string(name)] = count;
        }
        return node;
    };
    JsonNode root = JsonNode::object();
    if (accountId) {
        auto found = _requestCountsByAccount.find(*accountId);
        root["userId"] = *accountId;
        // An account without counted requests gets an empty object, so an unknown id looks the
        // same as a quiet account.
        root["requests"] = found == _requestCountsByAccount.end() ? JsonNode::object() : named(found->second);
        return root;
    }
    root["requests"] = named(_requestCounts);
    JsonNode actions = JsonNode::object();
    for (const auto& [key, count] : _actionCounts) actions[key] = count;
    root["actions"] = std::move(actions);
    root["connections"] = _conns.size();
    root["sessions"] = _sessionByAccount.size();
    return root;
}

JsonNode MasterService::Reports(const std::string& kind, int64_t sinceTick) const {
    JsonNode arr = JsonNode::array();
    for (const auto& report : _store.ListReports(kind, sinceTick)) {
        JsonNode node = JsonNode::object();
        node["kind"] = report.kind;
        // The keys differ from the record's fields here: accountId goes out as userId, and subType
        // below as type.
        node["userId"] = report.accountId;
        node["clientType"] = report.clientType;
        node["type"] = report.subType;
        node["tick"] = report.tick;
        node["text"] = report.text;
        node["detail"] = report.detail;
        arr.push_back(std::move(node));
    }
    return arr;
}
