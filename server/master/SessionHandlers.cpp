// Application connect, login, naming, logout and the ends of a session.
#include "framework/lang/TeskSid.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskValidate.h"
#include "server/master/MasterService.h"
#include "server/master/account/AccountRules.h"
#include "server/master/lobby/LobbyService.h"
#include "server/master/protocol/MasterMessages.h"
#include "server/master/protocol/MasterRequests.h"
#include "server/master/session/SessionTokens.h"
#include "server/master/social/FriendService.h"

namespace {

// Compared with the result of NameKey in CheckName, so it has to be written in the form NameKey
// returns.
constexpr const char* kComputerName = "computer";

int32_t Sid(TeskSid sid) {
    return static_cast<int32_t>(sid);
}

}  // namespace

// Derives the directory entry from the connection's state, so call it after state and clientId are
// set; each change of state in this group of handlers is followed by it.
void MasterService::SetAwaiting(const MasterConnection& conn) {
    _directory.SetAwaitingLogin(conn.clientId,
                                conn.state == MasterConnState::AppConnected && !conn.isClosing);
}

void MasterService::HandleAppConnect(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadAppConnect(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::APP_CONNECT_REQ);
        return;
    }
    conn.version = req->version;
    conn.clientType = req->clientType;
    // The login key is checked against this id, which ties the key to this connection.
    conn.clientId = SessionTokens::RandomHex(16);
    conn.state = MasterConnState::AppConnected;
    conn.appConnectedTick = Now();
    SetAwaiting(conn);

    JsonNode info = JsonNode::object();
    info["clientId"] = conn.clientId;
    info["serverDays"] = AccountRules::ThaiDay(Now());
    info["serverDownTick"] = _downTick;
    info["isAllowConfig"] = _settings.isAllowConfig;
    info["isTestAd"] = _settings.isTestAd;
    info["adSrcFlag"] = _settings.adSrcFlag;
    Send(conn, MasterMessages::AppConnectRes(info));
}

// Turns an authorised key into a session. All refusals come before the first change to the session
// maps, so a failed login leaves a running session of the same account untouched.
void MasterService::HandleLogin(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadLogin(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::LOGIN_REQ);
        return;
    }
    auto fail = [&] { Send(conn, MasterMessages::MsgResFail(TCMMsgId::LOGIN_REQ, Sid(TeskSid::LoginFail))); };
    if (conn.state == MasterConnState::LoggedIn || _isShutdownReached) return fail();
    // Tested last, so a connection that is already logged in, or a server at its shutdown time,
    // never gets as far as consuming the key.
    if (!_keys.ConsumeAuthorisedKey(req->gkey, req->userId, conn.clientId)) return fail();

    std::optional<AccountRecord> account;
    // The cached record is copied, not referenced, because ending the older session below erases
    // it from _accounts.
    if (auto cached = _accounts.find(req->userId); cached != _accounts.end()) {
        account = cached->second;
    } else {
        account = _store.LoadAccount(req->userId, *_catalogue);
    }
    if (!account) return fail();
    const int64_t now = Now();
    // The end tick itself is no longer banned: a ban until 500 refuses at 499 and admits at 500.
    if (account->banEndTick > now) {
        Send(conn, MasterMessages::LoginBanned(account->banEndTick));
        return;
    }

    // A second login wins: the older session is told and logged out.
    if (auto older = _sessionByAccount.find(req->userId); older != _sessionByAccount.end()) {
        if (auto* olderConn = FindConn(older->second)) {
            Send(*olderConn, MasterMessages::Text(TCMMsgId::KICK_PLAYER, "SID_LOGIN_ALREADY"));
            // Must run before the maps are filled for the new connection, as it removes the
            // entries of the old one. It may also put the old game token aside, which is picked up
            // below.
            EndSession(*olderConn);
        }
    }

    const uint32_t accountId = req->userId;
    _accounts[accountId] = std::move(*account);
    _sessionByAccount[accountId] = conn.id;
    conn.state = MasterConnState::LoggedIn;
    conn.accountId = accountId;
    conn.isLoaded = false;
    // While the account still holds its room place the earlier token goes on, so one already given
    // out for that room keeps matching. Otherwise a new one is drawn.
    const bool keepToken = holdsRoomPlace && holdsRoomPlace(accountId) && _keptGameTokens.count(accountId);
    conn.gameToken = keepToken ? _keptGameTokens[accountId] : SessionTokens::RandomBase64Url(32);
    // Used or outdated, the kept token goes: from here on the connection carries the current one.
    _keptGameTokens.erase(accountId);
    SetAwaiting(conn);

    AccountRecord& held = _accounts[accountId];
    // Done before the reply, so the records the client asks for next already belong to the new
    // day.
    ResetAccountDay(held, true, false);
    Log(LogLevel::Info, "master: account {0} logged in on connection {1}", accountId, conn.id);
    Send(conn, MasterMessages::LoginOk(held.name, _downTick, TeskJson::ToText(_srvMsg), _metadataText));
    _friends->OnLogin(accountId);
}

// Returns 0 for a usable name, otherwise the code to send to the client. Names of other players
// are not looked up here; that clash only shows as NameTaken when the change is committed.
int32_t MasterService::CheckName(const std::string& name) const {
    const int32_t rule = TeskValidate::ValidateName(name);
    if (rule != TeskValidate::NameOk) return rule;
    if (_catalogue->HasRudeWord(name)) return Sid(TeskSid::NameInv);
    if (MasterStore::NameKey(name) == kComputerName) return Sid(TeskSid::NameUsed);
    return 0;
}

void MasterService::HandleSetName(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadSetName(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::SET_NAME);
        return;
    }
    AccountRecord* account = SessionAccount(conn);
    if (!account) return;
    // SET_NAME works once, for an account without a name. Later changes go through a ChangeName
    // item in HandleUseItem.
    if (!account->name.empty()) {
        Send(conn, MasterMessages::MsgResFail(TCMMsgId::SET_NAME, Sid(TeskSid::Error)));
        return;
    }
    // Trimmed before the check, so the text that is checked is the text that is stored.
    const std::string name(TeskValidate::TrimWhiteSpace(req->name));
    if (const int32_t refusal = CheckName(name)) {
        Send(conn, MasterMessages::MsgResFail(TCMMsgId::SET_NAME, refusal));
        return;
    }
    AccountRecord working = *account;
    working.name = name;
    AccountChange change;
    change.accountId = account->id;
    change.name = name;
    switch (CommitChange(*account, working, change)) {
        case MasterStore::CommitResult::Ok:
            Send(conn, MasterMessages::SetNameOk(name));
            break;
        case MasterStore::CommitResult::NameTaken:
            Send(conn, MasterMessages::MsgResFail(TCMMsgId::SET_NAME, Sid(TeskSid::NameUsed)));
            break;
        case MasterStore::CommitResult::Failed:
            Send(conn, MasterMessages::MsgResFail(TCMMsgId::SET_NAME, Sid(TeskSid::Error)));
            break;
    }
}

void MasterService::HandleLogout(MasterConnection& conn) {
    // Sent before the session ends, while the connection is still tied to its account. The
    // connection itself stays open and may log in again.
    Send(conn, MasterMessages::Empty(TCMMsgId::LOGOUT_RES));
    EndSession(conn);
}

// Takes the connection back to AppConnected. Calling it on a connection that is not logged in does
// nothing, so it can follow another end of the same session.
void MasterService::EndSession(MasterConnection& conn) {
    if (conn.state != MasterConnState::LoggedIn) return;
    // Copied because conn.accountId is zeroed before the listeners at the end are told.
    const uint32_t accountId = conn.accountId;
    // Has to happen before the connection's token is cleared; GameToken and the next login find it
    // here.
    if (holdsRoomPlace && holdsRoomPlace(accountId)) _keptGameTokens[accountId] = conn.gameToken;
    auto session = _sessionByAccount.find(accountId);
    // The account is dropped from memory only if this connection still owns the session.
    if (session != _sessionByAccount.end() && session->second == conn.id) {
        _sessionByAccount.erase(session);
        _accounts.erase(accountId);
    }
    conn.state = MasterConnState::AppConnected;
    conn.accountId = 0;
    conn.isLoaded = false;
    conn.gameToken.clear();
    conn.appConnectedTick = Now();
    SetAwaiting(conn);
    // Told last, when the maps no longer show this session, so a listener that looks the account
    // up sees it as ended.
    _lobby->OnSessionEnded(accountId);
    _friends->OnSessionEnded(accountId);
    if (sessionEnded) sessionEnded(accountId);
}

// Does nothing for an account without a session. The reason is sent first, while the connection is
// still logged in.
void MasterService::KickSession(uint32_t accountId, const std::string& sid) {
    auto session = _sessionByAccount.find(accountId);
    if (session == _sessionByAccount.end()) return;
    if (auto* conn = FindConn(session->second)) {
        Send(*conn, MasterMessages::Text(TCMMsgId::KICK_PLAYER, sid));
        EndSession(*conn);
    }
}

// A live session's token takes precedence; the kept one serves an account that left while holding
// a room place. Without either there is no token.
std::optional<std::string> MasterService::GameToken(uint32_t accountId) const {
    auto session = _sessionByAccount.find(accountId);
    if (session != _sessionByAccount.end()) {
        auto conn = _conns.find(session->second);
        if (conn != _conns.end()) return conn->second.gameToken;
    }
    auto kept = _keptGameTokens.find(accountId);
    if (kept != _keptGameTokens.end()) return kept->second;
    return std::nullopt;
}
