/*
 * Carries each transport event through a connection's states: OnData checks a frame and passes it
 * to Dispatch, which picks the handler by state and message id. A connection starts in
 * TransportAccepted and becomes either a host or an application connection that may log in. The
 * handlers share _conns, _accounts and _sessionByAccount, so calls must not overlap.
 * CloseConnection only marks a connection and tells the link; its entry stays until OnDisconnected
 * erases it. OnTick does the work that depends on time instead of messages.
 */
#include "server/master/MasterService.h"

#include <vector>

#include "framework/lang/TeskSid.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskDateTime.h"
#include "server/master/account/AccountRules.h"
#include "server/master/hostlink/RemoteHost.h"
#include "server/master/lobby/LobbyService.h"
#include "server/master/protocol/MasterMessages.h"
#include "server/master/social/FriendService.h"

MasterService::MasterService(std::shared_ptr<const MasterCatalogue> catalogue, MasterStore& store,
                             LoginKeyVerifier& keys, SessionDirectory& directory, const TeskClock& clock,
                             MasterSettings settings, MasterLink& link)
    : _catalogue(std::move(catalogue)),
      _store(store),
      _keys(keys),
      _directory(directory),
      _clock(clock),
      _settings(std::move(settings)),
      _link(link) {
    _metadataText = TeskJson::ToText(_catalogue->MetadataNode());
    // Starting from the current day keeps the first OnTick from seeing a change of day and running
    // the reset.
    _today = AccountRules::ThaiDay(Now());
    _lastExpiryScan = Now();
    // Both services receive a service that is still being built: while FriendService's constructor
    // runs, _lobby is null and the hooks below are unset.
    _friends = std::make_unique<FriendService>(*this);
    _lobby = std::make_unique<LobbyService>(*this);
    holdsRoomPlace = [this](uint32_t accountId) { return _lobby->HoldsPlace(accountId); };
    relationList = [this](uint32_t accountId) { return _friends->RelationList(accountId); };
}

// Defined here because the unique_ptr members need the complete FriendService, LobbyService and
// RemoteHost types to delete them; the header only declares these.
MasterService::~MasterService() = default;

const AccountRecord* MasterService::OnlineAccount(uint32_t accountId) const {
    // A record in _accounts is not enough to count as online, so the session is looked up first.
    if (!_sessionByAccount.count(accountId)) return nullptr;
    auto found = _accounts.find(accountId);
    return found == _accounts.end() ? nullptr : &found->second;
}

void MasterService::WriteLog(LogLevel level, const std::string& text) const {
    if (logSink) {
        logSink(level, text);
    } else {
        TeskLog::Log(level, text);
    }
}

MasterConnection* MasterService::FindConn(uint64_t connId) {
    auto found = _conns.find(connId);
    return found == _conns.end() ? nullptr : &found->second;
}

// Null before login, after the session has ended, or when no record is in memory; callers must
// test for it.
AccountRecord* MasterService::SessionAccount(const MasterConnection& conn) {
    if (conn.state != MasterConnState::LoggedIn) return nullptr;
    auto found = _accounts.find(conn.accountId);
    return found == _accounts.end() ? nullptr : &found->second;
}

void MasterService::Send(const MasterConnection& conn, ByteArray payload) {
    // Nothing follows a close, so a last reply has to be sent before CloseConnection.
    if (!conn.isClosing) _link.Send(conn.id, std::move(payload));
}

// Goes from the account to its connection id and from there to the connection; if either is
// missing, the payload is dropped silently.
void MasterService::SendToAccount(uint32_t accountId, ByteArray payload) {
    auto session = _sessionByAccount.find(accountId);
    if (session == _sessionByAccount.end()) return;
    if (auto* conn = FindConn(session->second)) Send(*conn, std::move(payload));
}

void MasterService::CloseConnection(MasterConnection& conn, const char* reason) {
    // Makes a second close harmless: only the first reason is logged and the link is told once.
    if (conn.isClosing) return;
    Log(LogLevel::Info, "master: closing connection {0}: {1}", conn.id, reason);
    conn.isClosing = true;
    _link.Close(conn.id);
}

void MasterService::OnConnected(uint64_t connId) {
    MasterConnection conn;
    conn.id = connId;
    conn.acceptedTick = Now();
    conn.floodWindowStart = conn.acceptedTick;
    _conns[connId] = std::move(conn);
}

// The session or host link is wound up while the entry still exists, since EndSession works on it;
// the erase comes last.
void MasterService::OnDisconnected(uint64_t connId) {
    auto found = _conns.find(connId);
    if (found == _conns.end()) return;
    if (found->second.state == MasterConnState::LoggedIn) EndSession(found->second);
    if (found->second.state == MasterConnState::Host) DropHost(connId);
    if (!found->second.clientId.empty()) _directory.Remove(found->second.clientId);
    _conns.erase(found);
}

void MasterService::OnData(uint64_t connId, std::span<const uint8_t> payload, int64_t receivedTick) {
    MasterConnection* conn = FindConn(connId);
    if (!conn || conn->isClosing) return;
    // Starts a new window after a full second, or when the arrival tick lies before the window, as
    // after a clock set back. With a limit of 20, the 21st frame inside one window closes the
    // connection.
    if (receivedTick - conn->floodWindowStart >= TeskDateTime::TicksPerSecond ||
        receivedTick < conn->floodWindowStart) {
        conn->floodWindowStart = receivedTick;
        conn->floodCount = 0;
    }
    // A linked host speaks for all its rooms at once: no flood limit.
    if (++conn->floodCount > _settings.messagesPerSecond && conn->state != MasterConnState::Host) {
        CloseConnection(*conn, "more messages in one second than allowed");
        return;
    }
    // Must come before payload[0] is read; an empty frame counts as malformed under the id NONE.
    if (payload.empty()) {
        OnMalformed(*conn, TCMMsgId::NONE);
        return;
    }
    const auto id = static_cast<TCMMsgId>(payload[0]);
    // Counted before dispatch, so ignored and malformed requests are included. The account's own
    // count starts with the first message that arrives after its login.
    ++_requestCounts[payload[0]];
    if (conn->state == MasterConnState::LoggedIn) ++_requestCountsByAccount[conn->accountId][payload[0]];
    // OnMalformed raises the counter during Dispatch, so an unchanged value means that the message
    // was not malformed. With a limit of 3, bad, bad, good, bad gives 1, 2, 0, 1 and the
    // connection stays open. An exception skips the reset and leaves the counter alone.
    const int32_t malformedBefore = conn->malformedInRow;
    try {
        Dispatch(*conn, id, payload.subspan(1));
        // A message that was read resets the count of malformed ones.
        if (conn->malformedInRow == malformedBefore) conn->malformedInRow = 0;
    } catch (const std::exception& e) {
        // A handler's failure costs one message, never the server.
        Log(LogLevel::Error, "master: {0} from connection {1} failed: {2}", TCMMsgIdName(payload[0]), connId,
            e.what());
    }
}

void MasterService::Dispatch(MasterConnection& conn, TCMMsgId id, std::span<const uint8_t> fields) {
    // Until one of these two messages is accepted, everything else is dropped without an answer.
    if (conn.state == MasterConnState::TransportAccepted) {
        if (id == TCMMsgId::APP_CONNECT_REQ) HandleAppConnect(conn, fields);
        if (id == TCMMsgId::HOST_HS_CONNECT) HandleHostConnect(conn, fields);
        return;
    }
    // Host traffic ends here, so a host can never reach the handlers for players.
    if (conn.state == MasterConnState::Host) {
        HandleHostMessage(conn, id, fields);
        return;
    }
    // These two are served both before and after login, so they stand ahead of the login check.
    switch (id) {
        case TCMMsgId::LOGIN_REQ:
            HandleLogin(conn, fields);
            return;
        case TCMMsgId::PLAY_ERROR:
            HandlePlayError(conn, fields);
            return;
        default:
            break;
    }
    // Everything else needs a login and is ignored before it.
    if (conn.state != MasterConnState::LoggedIn) return;
    switch (id) {
        case TCMMsgId::SET_NAME:
            HandleSetName(conn, fields);
            return;
        case TCMMsgId::LOGOUT_REQ:
            HandleLogout(conn);
            return;
        case TCMMsgId::ITEM_META_REQ:
            Send(conn, MasterMessages::Text(TCMMsgId::ITEM_META_CONT, _catalogue->itemDoc.text));
            return;
        case TCMMsgId::SKILL_META_REQ:
            Send(conn, MasterMessages::Text(TCMMsgId::SKILL_META_CONT, _catalogue->skillDoc.text));
            return;
        case TCMMsgId::SHOP_ITEM_META_REQ:
            Send(conn, MasterMessages::Text(TCMMsgId::SHOP_ITEM_META_CONT, _catalogue->shopItemDoc.text));
            return;
        case TCMMsgId::QUEST_META_REQ:
            Send(conn, MasterMessages::Text(TCMMsgId::QUEST_META_CONT, _catalogue->questDoc.text));
            return;
        case TCMMsgId::CHA_DATA_REQ:
        case TCMMsgId::CHA_EFF_REQ:
        case TCMMsgId::CHA_ITEM_REQ:
        case TCMMsgId::CHA_SKILL_REQ:
        case TCMMsgId::CHA_QUEST_REQ:
        case TCMMsgId::CHA_RELA_REQ:
            HandlePlayerDataRequest(conn, id);
            return;
        case TCMMsgId::BUY_SHOP_ITEM_REQ:
            HandleBuy(conn, fields);
            return;
        case TCMMsgId::USE_ITEM:
            HandleUseItem(conn, fields);
            return;
        case TCMMsgId::CHA_QUEST_CLAIM_REQ:
            HandleQuestClaim(conn, fields);
            return;
        case TCMMsgId::USE_SKILL:
            HandleUseSkill(conn, fields);
            return;
        case TCMMsgId::REPORT:
            HandleReport(conn, fields);
            return;
        case TCMMsgId::PYER_ACTION:
            HandlePlayerAction(conn, fields);
            return;
        default:
            break;
    }
    // Friends, presence and the lobby; ids the client never sends (24, 41,
    // 42, 45, 200-207) are ignored.
    auto* account = SessionAccount(conn);
    // A logged-in connection may still lack a record in memory; the features below need the
    // account's id.
    if (!account) return;
    // The lobby is asked only when the request is not one for the friends service. If neither
    // claims the id, the message is ignored and does not count as malformed.
    FeatureReply reply = _friends->Handle(account->id, id, fields);
    if (reply == FeatureReply::NotMine) reply = _lobby->Handle(account->id, id, fields);
    if (reply == FeatureReply::Malformed) OnMalformed(conn, id);
}

void MasterService::OnMalformed(MasterConnection& conn, TCMMsgId id) {
    Log(LogLevel::Warning, "master: malformed {0} from connection {1}",
        TCMMsgIdName(static_cast<uint8_t>(id)), conn.id);
    // The limit itself closes: with a limit of 3, the third malformed message in a row does. The
    // return skips the reply, which Send would drop anyway.
    if (++conn.malformedInRow >= _settings.malformedInRow) {
        CloseConnection(conn, "malformed messages in a row");
        return;
    }
    switch (id) {
        case TCMMsgId::LOGIN_REQ:
            Send(conn, MasterMessages::MsgResFail(id, static_cast<int32_t>(TeskSid::LoginFail)));
            break;
        case TCMMsgId::SET_NAME:
        case TCMMsgId::USE_ITEM:
            Send(conn, MasterMessages::MsgResFail(id, static_cast<int32_t>(TeskSid::Error)));
            break;
        case TCMMsgId::BUY_SHOP_ITEM_REQ:
            Send(conn, MasterMessages::Result(TCMMsgId::BUY_SHOP_ITEM_RES, false));
            break;
        case TCMMsgId::CHA_QUEST_CLAIM_REQ:
            Send(conn, MasterMessages::Result(TCMMsgId::CHA_QUEST_CLAIM_RES, false));
            break;
        case TCMMsgId::USE_SKILL:
            // Answered with the account's current skills in place of a failure code; without an
            // account in session nothing is sent.
            if (auto* account = SessionAccount(conn))
                Send(conn,
                     MasterMessages::Json(TCMMsgId::CHA_SKILL_UPDATE, ChaSkill::DicToJson(account->skills)));
            break;
        default:
            break;
    }
}

void MasterService::OnTick() {
    const int64_t now = Now();
    const int64_t second = TeskDateTime::TicksPerSecond;
    for (auto& [id, conn] : _conns) {
        if (conn.isClosing) continue;
        // Each state has its own deadline, counted from when it was entered; logged-in and host
        // connections have none here. The comparison is strict, so a connection exactly at its
        // limit is kept until a later tick.
        if (conn.state == MasterConnState::TransportAccepted &&
            now - conn.acceptedTick > _settings.appConnectSec * second) {
            CloseConnection(conn, "no application connect in time");
        } else if (conn.state == MasterConnState::AppConnected &&
                   now - conn.appConnectedTick > int64_t{_settings.loginWaitMin} * 60 * second) {
            CloseConnection(conn, "no login in time");
        }
    }
    if (_downTick > 0 && now >= _downTick && !_isShutdownReached) {
        // Makes the closing run once; the flag stays set until SetShutdown clears the tick.
        _isShutdownReached = true;
        Log(LogLevel::Info, "master: the announced shutdown has come; closing every connection");
        // The loop relies on Close not calling OnDisconnected from inside, which would erase the
        // entry it stands on.
        for (auto& [id, conn] : _conns) CloseConnection(conn, "shutdown");
    }
    const int32_t today = AccountRules::ThaiDay(now);
    // Any difference counts as a new day, so several days missed between two ticks still lead to a
    // single reset.
    if (today != _today) {
        _today = today;
        RunDailyReset();
    }
    CheckExpiries();
    _lobby->OnTick();
}
