#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "framework/lang/TeskSid.h"
#include "home/lobby/LobbyPort.h"
#include "home/lobby/LobbyTypes.h"
#include "home/lobby/RoomListState.h"
#include "net/core/NetEvent.h"

class TeskByte;

// The lobby's flows without their controls: quick match and private rooms,
// the channel room list, joining as a player or a viewer, invitations both
// ways, the owner's answer to a play request and the hand-over to the host.
// It reads the master messages it is given and keeps what the popups show;
// the panels draw from it and hear its events. Everything runs on the main
// thread.
class LobbyModel {
public:
    template <typename... Args>
    using Event = TeskVorn::Networking::NetEvent<Args...>;

    // No automatic reload of the room list within this time of the last.
    static constexpr int64_t kReloadMs = 5000;
    // How long the join dialog waits after a refused password.
    static constexpr int64_t kJoinWaitMs = 5000;

    explicit LobbyModel(LobbyPort& port) : _port(port) {}

    // ---- Starting a match (after the play-settings dialog said Yes) ----
    // Reports the status, works out the use items and then starts the match
    // of the play mode: a local one opens the play scene, an online one asks
    // the master (an invitation when `inviteFriendId` is given).
    void OnPlaySettingsSel(std::optional<uint32_t> inviteFriendId = std::nullopt);
    void RequestCreateMatch();
    void RequestCreateMatchCancel();

    // ---- Room list ----
    // Opens the list on a tab; asks for the rooms unless asked recently.
    void OpenRoomList(GameRoomTab tab);
    // Asks for the rooms of the viewed channel (not while one is pending;
    // without `isForce` not within kReloadMs of the last).
    void ReloadList(bool isForce);
    void SetChannel(int32_t channelId);
    void SetTab(GameRoomTab tab);
    void SetPage(int32_t pageInd) {
        _rooms.SetPage(pageInd);
        _onChanged.Raise();
    }
    const RoomListState& Rooms() const { return _rooms; }
    int32_t ViewChannelId() { return _port.ViewChannelId(); }
    bool IsListLoading() const { return _isListLoading; }

    // ---- Joining ----
    // False (and a notice) when the player was declined by this room before.
    bool RequestChRoomJoin(const ClientRoomInfo& room, RoomChaType rchaType, const std::string& pw);
    void RequestChRoomReqPlayCancel();
    void OnJoinFriendRoom(uint32_t friendId);
    // The join dialog's password wait: it ends at this application time.
    int64_t JoinWaitEndMs() const { return _waitJoinEndTimeMs; }
    void StartJoinWait() {
        _waitJoinEndTimeMs = _port.AppTimeMs() + kJoinWaitMs;
        _onChanged.Raise();
    }
    bool IsJoinWaiting() const { return _waitJoinEndTimeMs >= 0; }

    // ---- Invitations ----
    void RequestInvitePlayWithFriend(uint32_t friendId);
    void RequestInvitePlayCancel();
    void AcceptInvitePlay(uint32_t inviterId);
    void DeclineInvitePlay(uint32_t inviterId);
    const std::optional<LobbyInvitation>& Invitation() const { return _invitation; }
    uint32_t InvitedFriendId() const { return _invitedFriendId; }

    // ---- The owner of a waiting room ----
    // The player who asks to play in this player's room, until answered.
    const std::optional<ClientRoomChaInfo>& PlayRequest() const { return _playRequest; }
    void AnswerPlayRequest(bool isAccept);

    // ---- Messages and time ----
    // True when the message was one of the lobby's (the reader is positioned
    // after the id byte).
    bool HandleMasterMessage(uint8_t id, TeskByte& reader);
    void OnHostConnected();
    void OnHostConnectFailed();
    // The per-second work: ends the join dialog's wait.
    void Tick();

    LobbyWait Waiting() const { return _wait; }
    // The last room asked to join and the role asked for.
    const std::optional<ClientRoomInfo>& JoinRequestRoom() const { return _reqJoinRoomInfo; }

    Event<> _onChanged;
    Event<const LobbyNotice&> _onNotice;
    // A friend's room was found: the join dialog opens on it.
    Event<const ClientRoomInfo&> _onOpenJoin;

private:
    void HandleMsgRes(TeskByte& reader);
    void HandleRoomReady(TeskByte& reader);
    void RequestCreateMatchClear(TeskSid sid);
    void ProcessReqPlayClear(TeskSid sid);
    void ProcessInvitePlayRes(uint8_t result, TeskByte& reader);
    void OnRoomListRes(uint8_t result, TeskByte& reader);
    void SetWait(LobbyWait wait);
    void Notice(const std::string& titleSid, const std::string& text);
    void Notice(const std::string& titleSid, TeskSid sid);

    LobbyPort& _port;
    LobbyWait _wait = LobbyWait::None;
    RoomListState _rooms;
    bool _isListLoading = false;
    int64_t _reloadTimeMs = 0;
    std::optional<ClientRoomInfo> _reqJoinRoomInfo;
    RoomChaType _reqJoinRchaType = RoomChaType::None;
    int64_t _waitJoinEndTimeMs = -1;
    uint32_t _invitedFriendId = 0;
    std::optional<LobbyInvitation> _invitation;
    std::optional<ClientRoomChaInfo> _playRequest;
};
