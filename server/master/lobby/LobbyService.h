#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/common/TCMMsgId.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "framework/json/TeskJson.h"
#include "server/master/lobby/LobbyHost.h"

class MasterService;
enum class FeatureReply;

// The lobby: the quick-match queue with its computer-opponent fallback,
// channel rooms with owners, seats, viewers and passwords, join requests to
// the owner, invitations to friends, and the hand-over to the host
// (HOST_MS_ROOM_CREATE / HOST_MS_CHA_JOIN, then ROOM_READY_JOIN).
//
// Runs on the master's strand; every expiry and wait is measured on the
// master's clock and checked by OnTick. The host's answers and reports come
// back on the same strand, so each flow ends in one state on both sides
// whatever order the players' messages arrive in.
class LobbyService {
public:
    explicit LobbyService(MasterService& master);

    // Without a host every room request fails (MatchingFail).
    void SetHost(LobbyHost* host) { _host = host; }
    LobbyHost* Host() const { return _host; }

    FeatureReply Handle(uint32_t accountId, TCMMsgId id, std::span<const uint8_t> fields);
    void OnSessionEnded(uint32_t accountId);
    void OnTick();

    // Whether the account holds a place (seat or viewer) in a room.
    bool HoldsPlace(uint32_t accountId) const { return _placeOf.count(accountId) != 0; }

    // HOST_MS_CHA_LEAVE for an account that holds a place (a ban or an
    // operator's kick); the place is released when the host reports the exit.
    static constexpr uint8_t kLeaveBanned = 1;
    static constexpr uint8_t kLeaveKicked = 2;
    void RemoveFromRoom(uint32_t accountId, uint8_t reason);

    // --- The host's reports (HOST_HS_ROOM_DESTROY, _CHA_EXIT, _CHA_KICK) ---
    void OnRoomDestroyed(int64_t roomId);
    void OnMemberExit(int64_t roomId, uint32_t accountId);
    void OnViewerKicked(int64_t roomId, uint32_t viewerId);

    // GET /admin/rooms: every room and queued request (no passwords).
    JsonNode AdminRooms() const;

private:
    struct Room {
        int64_t roomId = 0;
        int32_t channel = 1;
        int32_t channelRoomId = 0;
        std::string name;
        bool isPrivate = false;
        bool isNoRate = false;
        int32_t thinkMinutes = 10;
        // Never logged and never sent; only whether one is set.
        std::string password;
        // The owner's criteria (the point limit for joiners).
        FindInfo ownerFind;
        std::vector<uint32_t> seats;  // account ids; COMPUTER_ID for the computer
        std::map<uint32_t, ClientRoomChaInfo> seatInfo;
        std::set<uint32_t> viewers;
        std::set<uint32_t> kicked;
        std::set<uint32_t> declined;
        // Created on the host (until then nobody is sent there).
        bool isReady = false;
        int64_t createdTick = 0;
        // The waiting owner's pending join request.
        struct Pending {
            uint32_t joinerId = 0;
            RequestRoomInfo request;
            int64_t expiresTick = 0;
            bool isAccepted = false;  // the host is being asked
        };
        std::optional<Pending> pending;
    };
    struct Queued {
        uint32_t accountId = 0;
        RequestRoomInfo request;
        int64_t sinceTick = 0;
        // The id and number it is listed under in the room list.
        int64_t listId = 0;
        int32_t channelRoomId = 0;
    };
    struct Invitation {
        uint32_t inviterId = 0;
        uint32_t inviteeId = 0;
        RequestRoomInfo request;
        int64_t expiresTick = 0;
    };

    void HandleCreateMatch(uint32_t accountId, const RequestRoomInfo& request);
    void HandleCancelMatch(uint32_t accountId);
    void HandleRoomList(uint32_t accountId, int32_t channel);
    void HandleJoin(uint32_t accountId, int32_t channel, int64_t roomId, uint8_t chaType,
                    const RequestRoomInfo& request, const std::string& password);
    void HandlePlayAnswer(uint32_t ownerId, uint8_t select, int64_t roomId);
    void HandlePlayCancel(uint32_t joinerId, int64_t roomId);
    void HandleRoomInfo(uint32_t accountId, uint32_t friendId);
    void HandleInvite(uint32_t accountId, uint32_t friendId, const RequestRoomInfo& request);
    void HandleInviteAnswer(uint32_t accountId, uint8_t answer, uint32_t inviterId,
                            const RequestRoomInfo& request);
    void HandleInviteCancel(uint32_t accountId, uint32_t friendId);

    // Whether the account is busy in the lobby: a place, a queue entry, a
    // pending join request or an invitation it sent.
    bool IsEngaged(uint32_t accountId) const;
    std::optional<size_t> QueueIndex(uint32_t accountId) const;
    // Pairs the newest queue entry with the oldest compatible one.
    bool TryPair(size_t index);
    // The room (its seats 1 or 2 accounts, COMPUTER_ID for the computer)
    // created on the host with `members`; the seats hold their places from
    // now on. `done(sid)` runs with the host's answer, before ROOM_READY_JOIN
    // goes to the seats; on a refusal the room and the places are gone.
    void OpenRoom(Room room, std::vector<RoomMember> members, std::function<void(int32_t)> done);
    void Admit(int64_t roomId, uint32_t accountId, RoomChaType type, const RequestRoomInfo& request,
               std::function<void(int32_t)> done);
    RoomMember MemberOf(uint32_t accountId, const RequestRoomInfo& request) const;
    ClientRoomChaInfo ChaInfoOf(uint32_t accountId) const;
    ClientRoomInfo InfoOf(const Room& room) const;
    ClientRoomInfo InfoOfQueued(const Queued& entry) const;
    void SendReady(uint32_t accountId, const Room& room);
    void TakePlace(uint32_t accountId, int64_t roomId);
    void ReleasePlace(uint32_t accountId, int64_t roomId);
    void FailPending(Room& room, int32_t sid);
    double PointsOf(uint32_t accountId) const;
    int64_t NextRoomId() { return ++_lastRoomId; }
    int32_t NextChannelRoomId(int32_t channel) { return ++_lastChannelRoomId[channel]; }

    MasterService& _master;
    LobbyHost* _host = nullptr;
    std::map<int64_t, Room> _rooms;
    std::vector<Queued> _queue;                   // oldest first
    std::map<uint32_t, Invitation> _invitations;  // by inviter
    std::map<uint32_t, int64_t> _placeOf;
    int64_t _lastRoomId = 0;
    std::map<int32_t, int32_t> _lastChannelRoomId;
};
