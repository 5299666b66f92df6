#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "data/common/TCMMsgId.h"

#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJson.h"
#include "framework/log/LogLevel.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskClock.h"
#include "server/boundary/RoomReports.h"
#include "server/master/MasterSettings.h"
#include "server/master/account/AccountRecord.h"
#include "server/master/catalogue/MasterCatalogue.h"
#include "server/master/session/MasterConnection.h"
#include "server/master/session/SessionDirectory.h"
#include "server/master/storage/MasterStore.h"

class FriendService;
class LobbyService;
class RemoteHost;
class LobbyHost;

// What a feature of the master (friends, the lobby) made of a request.
enum class FeatureReply {
    NotMine,    // not one of its requests
    Done,       // handled
    Malformed,  // unreadable; counted towards closing the connection
};

// Where the master's messages go: the transport below it.
class MasterLink {
public:
    virtual ~MasterLink() = default;
    // Queues one BYTE_DATA payload for the connection; never blocks.
    virtual void Send(uint64_t connId, ByteArray payload) = 0;
    // Sends DISCONNECT and closes the connection.
    virtual void Close(uint64_t connId) = 0;
};

// The master server's logic: the connection state machine, login and
// naming, catalogues, player data, the store, quests, skills, the daily
// reset, reports and the operator's commands.
//
// Not thread-safe by design: every call runs on the master's strand
// (MasterServer posts there), so its state needs no locks; storage is called
// from the strand and never under a lock of the master's own.
class MasterService {
public:
    MasterService(std::shared_ptr<const MasterCatalogue> catalogue, MasterStore& store,
                  LoginKeyVerifier& keys, SessionDirectory& directory, const TeskClock& clock,
                  MasterSettings settings, MasterLink& link);
    ~MasterService();

    // --- Transport events -------------------------------------------------
    // The transport closes a silent connection itself (its idle time-out);
    // the service keeps the application's deadlines.
    void OnConnected(uint64_t connId);
    // The payload of one BYTE_DATA frame.
    void OnData(uint64_t connId, std::span<const uint8_t> payload) { OnData(connId, payload, Now()); }
    // The same, for a frame that arrived at `receivedTick`: the flood limit
    // counts frames by their arrival, so a backlog that the master works off
    // in a burst never looks like a client sending too fast.
    void OnData(uint64_t connId, std::span<const uint8_t> payload, int64_t receivedTick);
    void OnDisconnected(uint64_t connId);
    // Deadlines, expiries, the announced shutdown and the Thai midnight.
    // Called about once a second.
    void OnTick();

    // --- Operator commands (admin listener) --------------------------------
    // Announces a shutdown at `tick` (0 clears it and ends the maintenance).
    void SetShutdown(int64_t tick);
    int64_t ShutdownTick() const { return _downTick; }
    // Whether the announced shutdown has come (server information status 2).
    bool IsShutdownReached() const { return _isShutdownReached; }
    void SetServerMessage(const JsonNode& message);
    // Bans until `untilTick` (0 lifts); false for an unknown account.
    bool Ban(uint32_t accountId, int64_t untilTick);
    bool Kick(uint32_t accountId, const std::string& sid);
    // Grants currency and items with the store's rules; false for an unknown
    // account, an unknown item or a failed write.
    bool Grant(uint32_t accountId, const Currency& ccy, const JsonNode& items, std::string& error);
    // The daily reset at once (test hook).
    void RunDailyReset();
    // {"total":{"<id name>":n,…},"actions":{…}} or one account's counts.
    JsonNode RequestStats(std::optional<uint32_t> accountId) const;
    JsonNode Reports(const std::string& kind, int64_t sinceTick) const;

    // --- Results from the host (ResultHandlers.cpp) ---------------------------
    // HOST_HS_ROOM_END: for an ended match each seat's statistics, points,
    // coins and quest step are stored with the match in one transaction and
    // pushed to the seat's session; a cancelled match changes nothing. A match
    // stored before changes nothing again. 0 when done (also for a repeat),
    // else the TeskSid the host is answered with (it sends the report again).
    int32_t ApplyRoomEnd(const RoomEndReport& report);
    // The account's newest stored matches, newest first, as JSON objects.
    JsonNode MatchHistory(uint32_t accountId, int limit);

    // --- State for the other services ---------------------------------------
    // Whether the account has a logged-in session.
    bool IsOnline(uint32_t accountId) const { return _sessionByAccount.count(accountId) != 0; }
    size_t ConnectionCount() const { return _conns.size(); }
    const MasterCatalogue& Catalogue() const { return *_catalogue; }

    // Whether an account holds a place in a live room (the lobby sets this);
    // while it does, a new login keeps the game token.
    std::function<bool(uint32_t)> holdsRoomPlace;
    // The account's relations as CHA_RELA_CONT lists them (the friends
    // service sets this); an empty list without it.
    std::function<JsonNode(uint32_t)> relationList;
    // Called when an account's session ends (logout, kick, disconnect).
    std::function<void(uint32_t)> sessionEnded;
    // Where the master's log lines go (the server log); the application's
    // log when unset.
    std::function<void(LogLevel, std::string_view)> logSink;
    // The game token of the account's session, or none.
    std::optional<std::string> GameToken(uint32_t accountId) const;

    // --- For the features (friends, lobby), on the same strand ---------------
    FriendService& Friends() { return *_friends; }
    LobbyService& Lobby() { return *_lobby; }
    // The account of a logged-in session, or null.
    const AccountRecord* OnlineAccount(uint32_t accountId) const;
    // Whether the account holds a room place (the lobby's answer unless a
    // test replaced `holdsRoomPlace`).
    bool HoldsRoomPlace(uint32_t accountId) const { return holdsRoomPlace && holdsRoomPlace(accountId); }
    // Sends to the account's session; nothing when it has none.
    void SendToAccount(uint32_t accountId, ByteArray payload);
    MasterStore& Store() { return _store; }
    const MasterSettings& Settings() const { return _settings; }
    int64_t NowTick() const { return Now(); }
    void LogText(LogLevel level, const std::string& text) const { WriteLog(level, text); }

private:
    // One log line; `format` has numbered placeholders ("{0}").
    template <class... Args>
    void Log(LogLevel level, std::string_view format, const Args&... args) const {
        WriteLog(level, TeskLog::Format(format, args...));
    }
    void WriteLog(LogLevel level, const std::string& text) const;

    // --- Dispatch (MasterService.cpp) ---
    void Dispatch(MasterConnection& conn, TCMMsgId id, std::span<const uint8_t> fields);
    // A request whose fields could not be read: logged and dropped, answered
    // where the client waits for an answer; too many in a row close.
    void OnMalformed(MasterConnection& conn, TCMMsgId id);
    void Send(const MasterConnection& conn, ByteArray payload);
    void CloseConnection(MasterConnection& conn, const char* reason);
    MasterConnection* FindConn(uint64_t connId);
    AccountRecord* SessionAccount(const MasterConnection& conn);
    int64_t Now() const { return _clock.UtcNowTick(); }

    // --- Session (SessionHandlers.cpp) ---
    void HandleAppConnect(MasterConnection& conn, std::span<const uint8_t> fields);
    void HandleLogin(MasterConnection& conn, std::span<const uint8_t> fields);
    void HandleSetName(MasterConnection& conn, std::span<const uint8_t> fields);
    void HandleLogout(MasterConnection& conn);
    // Ends the session of a connection (logout, kick, ban, second login).
    void EndSession(MasterConnection& conn);
    void KickSession(uint32_t accountId, const std::string& sid);
    // SET_NAME's rules; 0 when acceptable, else the TeskSid.
    int32_t CheckName(const std::string& name) const;
    void SetAwaiting(const MasterConnection& conn);

    // --- Catalogues and player data (PlayerDataHandlers.cpp) ---
    void HandlePlayerDataRequest(MasterConnection& conn, TCMMsgId id);
    JsonNode ValidItems(const AccountRecord& account) const;
    JsonNode ValidEffects(const AccountRecord& account) const;
    JsonNode ValidSkills(const AccountRecord& account) const;
    JsonNode QuestList(const AccountRecord& account) const;

    // --- Store (StoreHandlers.cpp) ---
    void HandleBuy(MasterConnection& conn, std::span<const uint8_t> fields);
    void HandleUseItem(MasterConnection& conn, std::span<const uint8_t> fields);
    // Stores the change and, when it is stored, applies it to the account in
    // memory. False (and nothing changed) when the write fails.
    MasterStore::CommitResult CommitChange(AccountRecord& account, const AccountRecord& working,
                                           const AccountChange& change);
    // The pushes of a change, in the client's order: name, statistics,
    // currency, items, effects, skills, quests.
    void PushChange(uint32_t accountId, const AccountChange& change);

    // --- Quests, skills, daily reset (QuestSkillHandlers.cpp) ---
    void HandleQuestClaim(MasterConnection& conn, std::span<const uint8_t> fields);
    void HandleUseSkill(MasterConnection& conn, std::span<const uint8_t> fields);
    // The reset and the first-login Online step of a logged-in account.
    void ResetAccountDay(AccountRecord& account, bool isLogin, bool force);
    void CheckExpiries();

    // --- A host in another process (HostLinkHandlers.cpp) ---
    // HOST_HS_CONNECT: the right key makes the connection the lobby's host;
    // a wrong one is answered with a refusal and the connection closed.
    void HandleHostConnect(MasterConnection& conn, std::span<const uint8_t> fields);
    // What a linked host sends: answers, results and reports.
    void HandleHostMessage(MasterConnection& conn, TCMMsgId id, std::span<const uint8_t> fields);
    // The host's connection is gone: its waiting answers fail and the lobby
    // goes back to the host it had before.
    void DropHost(uint64_t connId);

    // --- Reports (ReportHandlers.cpp) ---
    void HandleReport(MasterConnection& conn, std::span<const uint8_t> fields);
    void HandlePlayError(MasterConnection& conn, std::span<const uint8_t> fields);
    void HandlePlayerAction(MasterConnection& conn, std::span<const uint8_t> fields);
    // Whether one more event fits the hourly limit of `ticks`; records it.
    bool TakeHourlySlot(std::deque<int64_t>& ticks, int32_t perHour);

    std::shared_ptr<const MasterCatalogue> _catalogue;
    MasterStore& _store;
    LoginKeyVerifier& _keys;
    SessionDirectory& _directory;
    const TeskClock& _clock;
    const MasterSettings _settings;
    MasterLink& _link;

    std::map<uint64_t, MasterConnection> _conns;
    // Logged-in accounts, and the connection of each.
    std::map<uint32_t, AccountRecord> _accounts;
    std::map<uint32_t, uint64_t> _sessionByAccount;

    // Tokens kept for accounts that hold a room place, so that a login that
    // reconnects into the match presents the token the host knows.
    std::map<uint32_t, std::string> _keptGameTokens;

    int64_t _downTick = 0;
    bool _isShutdownReached = false;
    JsonNode _srvMsg = JsonNode::object();
    std::string _metadataText;
    int32_t _today = 0;
    int64_t _lastExpiryScan = 0;

    std::map<uint8_t, uint64_t> _requestCounts;
    std::map<uint32_t, std::map<uint8_t, uint64_t>> _requestCountsByAccount;
    std::map<std::string, uint64_t> _actionCounts;
    std::map<uint32_t, std::deque<int64_t>> _reportTicks;
    std::map<uint32_t, std::deque<int64_t>> _playErrorTicks;

    // Friends and presence, the lobby (after the state they use).
    std::unique_ptr<FriendService> _friends;
    std::unique_ptr<LobbyService> _lobby;
    // The linked host process, and the lobby's host before it linked.
    std::unique_ptr<RemoteHost> _remoteHost;
    LobbyHost* _hostBeforeRemote = nullptr;
};
