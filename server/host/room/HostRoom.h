#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/player/ClientRoomChaInfo.h"
#include "data/player/EndGameData.h"
#include "framework/encoding/ByteArray.h"
#include "framework/lang/TeskSid.h"
#include "rules/match/ChessMatchSession.h"
#include "rules/search/ComputerOpponent.h"
#include "server/host/protocol/HostRequest.h"
#include "server/host/room/ChatFilter.h"
#include "server/host/room/HostReports.h"
#include "server/host/room/HostRoomSettings.h"
#include "server/host/room/RoomSetup.h"

// What a room does to its connections. Connections are the transport's
// network ids; the room never waits for them.
class RoomOutput {
public:
    virtual ~RoomOutput() = default;
    virtual void Send(uint64_t connection, const ByteArray& message) = 0;
    // Sends DISCONNECT and closes the connection.
    virtual void Drop(uint64_t connection) = 0;
    // The room is gone; the host forgets it.
    virtual void RoomClosed(int64_t roomId) = 0;
};

// One game room: its seats and viewers, the match it runs with the host's
// own match session (the only clock and the only judge of moves and ends),
// and everything the members say to each other. Not thread-safe: a room
// belongs to one strand, and every call (messages, lost connections, the
// timer) runs there. Times are server ms from `clock`.
class HostRoom {
public:
    HostRoom(RoomSetup setup, const HostRoomSettings& settings, const ChessMatchClock& clock,
             RoomOutput& output, HostReportSink& reports);
    ~HostRoom();
    HostRoom(const HostRoom&) = delete;
    HostRoom& operator=(const HostRoom&) = delete;

    int64_t RoomId() const { return _setup.roomId; }

    // CONNECT_ROOM on `connection`; answers it. True when admitted: the
    // connection then speaks for that member.
    bool Connect(uint64_t connection, uint32_t playerId, const std::string& token);
    // A message of an admitted connection (anything else is ignored).
    void Receive(uint64_t connection, const HostRequest& request);
    void ConnectionLost(uint64_t connection);
    // Runs what has come due; returns when to call again (INT64_MAX: never).
    int64_t RunDue();
    int64_t NextWakeMs() const;
    bool IsClosed() const { return _isClosed; }

    // The master's side (HOST_MS_CHA_JOIN, HOST_MS_CHA_LEAVE).
    TeskSid AdmitMember(RoomChaType type, const RoomMember& member);
    void RemoveMember(uint32_t id);
    // The host is stopping: the room goes (members get DISCONNECT).
    void Shutdown();

    // For tests and the admin listener.
    int32_t MatchNumber() const { return _matchNumber; }
    const ChessMatchSession* Session() const { return _session.get(); }

private:
    enum class Phase { Waiting, Loading, Playing, Ended, Cancelled };

    struct Member {
        RoomMember setup;
        RoomChaType type = RoomChaType::None;
        ThaiChessPlaySide side = ThaiChessPlaySide::None;
        uint64_t connection = 0;
        bool everConnected = false;
        bool present = false;  // in the room now (viewers: connected; seats: not left for good)
        int64_t admittedMs = 0;
        int64_t lostMs = 0;
        // The match whose LOAD_MATCH it was sent, and acknowledged.
        int32_t loadedMatch = 0;
        int32_t ackedMatch = 0;
        int64_t loadSentMs = 0;
        bool loadHeldEnd = false;
        bool awaitingConnectMatch = false;
        bool endPending = false;
        bool readyStartPlay = false;
        bool readyMove = false;
        bool away = false;
        int64_t waitLeaveSentMs = -1;
        bool chatRequested = false;
        ChatBucket chat;
        std::optional<std::pair<uint8_t, uint8_t>> endClaim;
        bool claimStored = false;
        double pointChange = 0.0;
        int32_t coinChange = 0;

        bool IsSeat() const { return type == RoomChaType::Player; }
        bool IsHuman() const { return !setup.isComputer; }
        bool IsConnected() const { return setup.isComputer || connection != 0; }
    };

    Member* FindByConnection(uint64_t connection);
    Member* FindById(uint32_t id);
    Member* Seat(ThaiChessPlaySide side);
    Member* Opponent(const Member& member);
    std::vector<Member*> Seats();
    ClientRoomChaInfo Info(const Member& member) const;
    std::vector<ClientRoomChaInfo> PresentInfos() const;

    void Send(const Member& member, const ByteArray& message);
    void SendAll(const ByteArray& message, const Member* except = nullptr);
    // To the members whose scene shows the current match.
    void SendInScene(const ByteArray& message);
    bool InScene(const Member& member) const;
    int64_t Now() const { return _clock.NowMs(); }

    // Match life.
    void CreateMatch();
    void AssignSides();
    void SendLoadMatch(Member& member);
    std::string LoadNode() const;
    ThaiChessReady ReadyFor(const Member& member) const;
    void OnLoaded(Member& member);
    void StartPlayIfLoaded();
    void StartTurnNow();
    void AfterRequest();
    void FinishMatch();
    void CancelMatch();
    void StartRematch();
    void CloseRoom(RoomDestroyReason reason);
    void ScheduleComputer();
    void PlayComputer();
    int32_t Plies() const;

    // Messages.
    void OnConnectMatch(Member& member);
    void OnPlayerReady(Member& member, uint8_t value);
    void OnMove(Member& member, const HostRequest& request);
    void OnCount(Member& member, const HostRequest& request);
    void OnAdvantagedDraw(Member& member);
    void OnDrawRequest(Member& member);
    void OnDrawAnswer(Member& member, uint8_t answer);
    void OnDrawCancel(Member& member);
    void OnConcede(Member& member);
    void OnMatchCancel(Member& member);
    void OnEndClaim(Member& member, const HostRequest& request);
    void OnRematchRequest(Member& member);
    void OnRematchAnswer(Member& member, uint8_t answer);
    void OnRematchCancel(Member& member);
    void OnChat(Member& member, const std::string& text);
    void OnChatTurnOn(Member& member, bool isOn);
    void OnChatRequest(Member& member);
    void OnKick(Member& member, uint32_t viewerId);
    void OnLeave(Member& member);
    void OnNoWaitLeave(Member& member);
    void OnGoingAway(Member& member);
    void OnPlayError(Member& member, const HostRequest& request);
    void Store(const Member& member, const std::string& kind, JsonNode detail);

    // Leaving.
    void MemberAway(Member& member);
    void MemberGone(Member& member, bool notify);
    void EndByLeave(Member& leaver);

    RoomSetup _setup;
    const HostRoomSettings& _settings;
    const ChessMatchClock& _clock;
    RoomOutput& _output;
    HostReportSink& _reports;
    ChatFilter _chatFilter;
    std::mt19937_64 _random;
    // The computer opponent above level 1 (its search tables), made on its first move.
    std::unique_ptr<search::ComputerOpponent> _computer;

    std::map<uint32_t, Member> _members;
    std::vector<uint32_t> _seatIds;  // in the order the master gave them
    std::set<uint32_t> _kicked;
    Phase _phase = Phase::Waiting;
    bool _isClosed = false;
    int64_t _createdMs = 0;

    int32_t _matchNumber = 1;
    std::unique_ptr<ChessMatchSession> _session;
    int64_t _matchStartMs = 0;
    int64_t _startPlayMs = 0;
    bool _firstTurnStarted = false;
    bool _gapPending = false;
    int64_t _gapStartMs = 0;
    bool _turnPaused = false;
    int64_t _turnStartMs = 0;
    int64_t _computerMoveMs = -1;
    bool _endHandled = false;
    bool _drawClosedQuietly = false;
    EndGameData _end;
    int64_t _lastEndMs = -1;
    int64_t _closeAtMs = -1;
    uint32_t _rematchRequester = 0;
    bool _sidesSwapped = false;
};
