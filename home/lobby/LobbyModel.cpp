/*
 * Holds the lobby's state machine: one current wait says which answer the player is waiting for,
 * and requests set it before they send. Master messages enter through HandleMasterMessage, which
 * passes replies to HandleMsgRes and ready rooms to HandleRoomReady; handlers compare the wait
 * first, so an answer that comes after its flow has ended is dropped. A ready room leads to the
 * host connection, and OnHostConnected then loads the play scene. State that must outlive the
 * scene is reached through the port, while listeners learn of changes through the events.
 */
#include "home/lobby/LobbyModel.h"

#include "data/common/TCMMsgId.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "home/lobby/LobbyMessages.h"

namespace {

// Results 0 and 1 count as success, 2 and above as failure.
bool IsFailure(uint8_t result) {
    return result >= 2;
}

}  // namespace

// Raises the change event even when the wait stays the same, so listeners have to compare for
// themselves.
void LobbyModel::SetWait(LobbyWait wait) {
    _wait = wait;
    _onChanged.Raise();
}

void LobbyModel::Notice(const std::string& titleSid, const std::string& text) {
    _onNotice.Raise(LobbyNotice{titleSid, text});
}

void LobbyModel::Notice(const std::string& titleSid, TeskSid sid) {
    Notice(titleSid, TeskLang::Translate(sid));
}

// ---- Starting a match ----

void LobbyModel::OnPlaySettingsSel(std::optional<uint32_t> inviteFriendId) {
    const ThaiChessPlayMode mode = _port.PlayMode();
    _port.ReportStatus(mode == ThaiChessPlayMode::Online ? ActiveStatus::InRoom : ActiveStatus::Busy);
    _port.CalcUseItems();
    // A given friend id takes precedence over the play mode: the invitation goes out and no local
    // game or quick match is started.
    if (inviteFriendId) {
        RequestInvitePlayWithFriend(*inviteFriendId);
        return;
    }
    if (mode == ThaiChessPlayMode::AI || mode == ThaiChessPlayMode::Local) {
        FindInfo& find = _port.Request()._findInfo;
        // A game without the master has nobody to settle open choices, so unset ones are filled
        // here: side None becomes Player1 and 0 minutes becomes 10. A chosen side or time stays.
        if (find._playSide == ThaiChessPlaySide::None) find._playSide = ThaiChessPlaySide::Player1;
        if (find._thinkTimeMinute == 0) find._thinkTimeMinute = 10;
        _port.LoadPlayScene();
        return;
    }
    if (mode == ThaiChessPlayMode::Online) RequestCreateMatch();
}

void LobbyModel::RequestCreateMatch() {
    const auto& settings = _port.Request()._settings;
    // The two waits differ in use: RequestCreateMatchCancel accepts Match only, so a wait for a
    // private room cannot be cancelled through it.
    SetWait(settings && settings->_isPrivate ? LobbyWait::PrivateRoom : LobbyWait::Match);
    _port.SendMaster(LobbyMessages::CreateMatchReq(_port.Request()));
}

void LobbyModel::RequestCreateMatchCancel() {
    // The wait stays at Match after sending, because a pairing may already be on its way;
    // HandleMsgRes ends it once the master confirms the cancel.
    if (_wait != LobbyWait::Match) return;
    _port.SendMaster(LobbyMessages::CreateMatchCancel());
}

// Ends the wait, with a notice unless the sid is None. It does not report a status, so callers do
// that themselves beforehand.
void LobbyModel::RequestCreateMatchClear(TeskSid sid) {
    SetWait(LobbyWait::None);
    if (sid != TeskSid::None) Notice("SID_REQUEST", sid);
}

// ---- Room list ----

void LobbyModel::OpenRoomList(GameRoomTab tab) {
    // The tab is stored twice: in the port to survive a scene change, and in the list state that
    // filters what is shown now.
    _port.RoomTab() = tab;
    _rooms.SetTab(tab);
    // Zero or a negative id means no channel has been picked yet, and channel 1 is used.
    if (_port.ViewChannelId() <= 0) _port.ViewChannelId() = 1;
    ReloadList(false);
    _onChanged.Raise();
}

void LobbyModel::ReloadList(bool isForce) {
    if (_isListLoading) return;
    const int64_t now = _port.AppTimeMs();
    // A request at 12000 ms sets the next time to 17000, so an unforced call at 15000 returns here
    // while a forced one goes on and moves the limit.
    if (!isForce && now < _reloadTimeMs) return;
    _reloadTimeMs = now + kReloadMs;
    _isListLoading = true;
    _port.SendMaster(LobbyMessages::ChRoomListReq(_port.ViewChannelId()));
    _onChanged.Raise();
}

void LobbyModel::SetChannel(int32_t channelId) {
    _port.ViewChannelId() = channelId;
    _onChanged.Raise();
    ReloadList(true);
}

void LobbyModel::SetTab(GameRoomTab tab) {
    _port.RoomTab() = tab;
    _rooms.SetTab(tab);
    _onChanged.Raise();
}

void LobbyModel::OnRoomListRes(uint8_t result, TeskByte& reader) {
    // Cleared before anything is read, so a reply whose reading throws does not leave ReloadList
    // blocked.
    _isListLoading = false;
    if (IsFailure(result)) {
        const auto sid = static_cast<TeskSid>(reader.ReadInt());
        _onChanged.Raise();
        Notice("SID_ERROR", sid);
        return;
    }
    std::vector<ClientRoomInfo> rooms;
    // The rooms are read into a local list first; if reading throws, the list on display stays as
    // it was.
    ClientRoomInfo::ListFromByteData(reader, rooms);
    _rooms.SetRooms(std::move(rooms));
    _onChanged.Raise();
}

// ---- Joining ----

bool LobbyModel::RequestChRoomJoin(const ClientRoomInfo& room, RoomChaType rchaType, const std::string& pw) {
    // Remembered for the replies, which do not name the room: a cancel, a decline and a failed
    // join all take the room id from here.
    _reqJoinRoomInfo = room;
    _reqJoinRchaType = rchaType;
    if (rchaType == RoomChaType::Player) {
        // Only the player role is barred after a decline; the same room can still be joined as a
        // viewer.
        if (_port.DeclinedRooms().contains(room._roomId)) {
            Notice("SID_JOIN_ROOM", TeskSid::RoomProhibit);
            return false;
        }
        SetWait(LobbyWait::JoinPlay);
    } else {
        SetWait(LobbyWait::JoinView);
    }
    _port.ReportStatus(ActiveStatus::InRoom);
    RequestRoomInfo& request = _port.Request();
    // Search criteria and room settings left over from an earlier match must not travel with a
    // join, so both are emptied before the request is serialized.
    request._findInfo = FindInfo{};
    request._settings.reset();
    _port.SendMaster(LobbyMessages::ChRoomJoinReq(room._channelId, room._roomId, rchaType, request, pw));
    return true;
}

void LobbyModel::RequestChRoomReqPlayCancel() {
    // Unlike the match cancel, this ends the wait at once. A late answer from the owner then finds
    // no JoinPlay wait and is ignored.
    if (_wait != LobbyWait::JoinPlay || !_reqJoinRoomInfo) return;
    _port.SendMaster(LobbyMessages::ChRoomReqPlayCancel(_reqJoinRoomInfo->_roomId));
    _port.ReportStatus(ActiveStatus::Online);
    SetWait(LobbyWait::None);
}

// Common end of a join that did not succeed; sid None ends it without a notice.
void LobbyModel::ProcessReqPlayClear(TeskSid sid) {
    _port.ReportStatus(ActiveStatus::Online);
    SetWait(LobbyWait::None);
    if (sid != TeskSid::None) Notice("SID_REQUEST", sid);
}

void LobbyModel::OnJoinFriendRoom(uint32_t friendId) {
    SetWait(LobbyWait::FriendRoom);
    _port.SendMaster(LobbyMessages::ChRoomInfoReq(friendId));
}

void LobbyModel::Tick() {
    // -1 means no wait. IsJoinWaiting tests only the sign, so the wait lasts until this call
    // resets it: one started at 20000 ms is over at the first Tick at or after 25000.
    if (_waitJoinEndTimeMs >= 0 && _port.AppTimeMs() >= _waitJoinEndTimeMs) {
        _waitJoinEndTimeMs = -1;
        _onChanged.Raise();
    }
}

// ---- Invitations ----

void LobbyModel::RequestInvitePlayWithFriend(uint32_t friendId) {
    // Kept because RequestInvitePlayCancel has to name the same friend.
    _invitedFriendId = friendId;
    SetWait(LobbyWait::Invite);
    _port.SendMaster(LobbyMessages::InvitePlayReq(friendId, _port.Request()));
}

void LobbyModel::RequestInvitePlayCancel() {
    if (_wait != LobbyWait::Invite) return;
    _port.SendMaster(LobbyMessages::InvitePlayCancel(_invitedFriendId));
    // The Online status is not reported here but when the master's reply to the cancel arrives in
    // HandleMsgRes.
    SetWait(LobbyWait::None);
}

void LobbyModel::AcceptInvitePlay(uint32_t inviterId) {
    // The id guards against a popup answering an invitation that has since been withdrawn or
    // replaced by another player's.
    if (!_invitation || _invitation->inviterId != inviterId) return;
    _invitation.reset();
    _port.ReportStatus(ActiveStatus::InRoom);
    _port.CalcUseItems();
    _port.PlayMode() = ThaiChessPlayMode::Online;
    SetWait(LobbyWait::InviteAccept);
    _port.SendMaster(LobbyMessages::InvitePlayResp(true, inviterId, _port.Request()));
}

void LobbyModel::DeclineInvitePlay(uint32_t inviterId) {
    if (!_invitation || _invitation->inviterId != inviterId) return;
    _invitation.reset();
    _port.SendMaster(LobbyMessages::InvitePlayResp(false, inviterId, _port.Request()));
    _onChanged.Raise();
}

void LobbyModel::ProcessInvitePlayRes(uint8_t result, TeskByte& reader) {
    // Success changes nothing: the wait goes on until the friend answers or the room is ready.
    if (!IsFailure(result)) return;
    const auto sid = static_cast<TeskSid>(reader.ReadInt());
    _port.ReportStatus(ActiveStatus::Online);
    SetWait(LobbyWait::None);
    Notice("SID_INVITE", sid);
}

// ---- The owner of a waiting room ----

void LobbyModel::AnswerPlayRequest(bool isAccept) {
    if (!_playRequest) return;
    // Cleared before sending, so a second answer to the same request does nothing.
    _playRequest.reset();
    const auto& room = _port.JoinRoomInfo()._roomInfo;
    _port.SendMaster(LobbyMessages::ChRoomReqPlayResp(isAccept, room ? room->_roomId : 0));
    _onChanged.Raise();
}

// ---- Messages ----

bool LobbyModel::HandleMasterMessage(uint8_t id, TeskByte& reader) {
    switch (static_cast<TCMMsgId>(id)) {
        case TCMMsgId::MSG_RES:
            HandleMsgRes(reader);
            return true;
        case TCMMsgId::ROOM_READY_JOIN:
            HandleRoomReady(reader);
            return true;
        case TCMMsgId::INVITE_PLAY_REQ: {
            LobbyInvitation invitation;
            invitation.inviterId = reader.ReadUInt();
            invitation.inviterName = reader.ReadUTF8String();
            // Assigned only after both fields were read, so a truncated message keeps the earlier
            // invitation. A newer invitation replaces an unanswered one.
            _invitation = invitation;
            _onChanged.Raise();
            return true;
        }
        case TCMMsgId::INVITE_PLAY_RESP: {
            const uint8_t answer = reader.ReadByte();
            // The friend's answer matters only while the invitation is pending; after a cancel it
            // is consumed without effect.
            if (_wait != LobbyWait::Invite) return true;
            if (answer == 1) return true;  // ROOM_READY_JOIN follows
            _port.ReportStatus(ActiveStatus::Online);
            SetWait(LobbyWait::None);
            Notice("SID_INVITE", TeskLang::Translate("SID_INVITE_DECLINE"));
            return true;
        }
        case TCMMsgId::INVITE_PLAY_CANCEL:
            if (_invitation) {
                _invitation.reset();
                _port.ReportStatus(ActiveStatus::Online);
                _onChanged.Raise();
            }
            return true;
        case TCMMsgId::CH_ROOM_REQ_PLAY_REQ: {
            auto joiner = ClientRoomChaInfo::CreateFromByteData(reader);
            // An unreadable joiner still counts as handled, since the id belongs to the lobby.
            if (!joiner) return true;
            _playRequest = *joiner;
            _onChanged.Raise();
            return true;
        }
        case TCMMsgId::CH_ROOM_REQ_PLAY_RESP: {
            const uint8_t answer = reader.ReadByte();
            if (_wait != LobbyWait::JoinPlay) return true;
            if (answer == 1) return true;  // ROOM_READY_JOIN follows
            // Recorded so that the next RequestChRoomJoin as a player is turned down locally,
            // without asking the master.
            if (_reqJoinRoomInfo) _port.DeclinedRooms()[_reqJoinRoomInfo->_roomId] = *_reqJoinRoomInfo;
            ProcessReqPlayClear(TeskSid::PyerDecline);
            return true;
        }
        case TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL:
            // The message serves both sides: an owner drops the pending request, and a joiner who
            // is still waiting ends that wait without a notice.
            if (_playRequest) {
                _playRequest.reset();
                _onChanged.Raise();
            }
            if (_wait == LobbyWait::JoinPlay) ProcessReqPlayClear(TeskSid::None);
            return true;
        default:
            return false;
    }
}

void LobbyModel::HandleMsgRes(TeskByte& reader) {
    // A reply starts with the id of the request it answers and a result byte; what follows depends
    // on both.
    const auto request = static_cast<TCMMsgId>(reader.ReadByte());
    const uint8_t result = reader.ReadByte();
    switch (request) {
        case TCMMsgId::CREATE_MATCH_REQ:
            if (IsFailure(result) && (_wait == LobbyWait::Match || _wait == LobbyWait::PrivateRoom)) {
                _port.ReportStatus(ActiveStatus::Online);
                RequestCreateMatchClear(TeskSid::MatchingFail);
            }
            break;
        case TCMMsgId::CREATE_MATCH_CANCEL:
            // Result 2 means the cancel crossed a pairing: the room stands and
            // ROOM_READY_JOIN follows (or came already).
            if (result == 1 && _wait == LobbyWait::Match) {
                _port.ReportStatus(ActiveStatus::Online);
                RequestCreateMatchClear(TeskSid::None);
            }
            break;
        case TCMMsgId::INVITE_PLAY_REQ:
            if (_wait == LobbyWait::Invite) ProcessInvitePlayRes(result, reader);
            break;
        case TCMMsgId::INVITE_PLAY_RESP:
            if (_wait == LobbyWait::InviteAccept) ProcessInvitePlayRes(result, reader);
            break;
        case TCMMsgId::INVITE_PLAY_CANCEL:
            // None is the usual case here, as RequestInvitePlayCancel has already cleared the
            // wait. Under any other wait a new flow has begun, and its status must not be
            // overwritten with Online.
            if (_wait == LobbyWait::Invite || _wait == LobbyWait::None) {
                _port.ReportStatus(ActiveStatus::Online);
                SetWait(LobbyWait::None);
            }
            break;
        case TCMMsgId::CH_ROOM_LIST_REQ:
            OnRoomListRes(result, reader);
            break;
        case TCMMsgId::CH_ROOM_JOIN_REQ:
        case TCMMsgId::CH_ROOM_REQ_PLAY_REQ:
            if (IsFailure(result) && (_wait == LobbyWait::JoinPlay || _wait == LobbyWait::JoinView)) {
                const auto sid = static_cast<TeskSid>(reader.ReadInt());
                // Only these two reasons take the room off the list; after another failure, such
                // as a wrong password, it stays there to be tried again.
                if (request == TCMMsgId::CH_ROOM_JOIN_REQ && _reqJoinRoomInfo &&
                    (sid == TeskSid::MatchEnd || sid == TeskSid::JoinRoomFail)) {
                    _rooms.Remove(_reqJoinRoomInfo->_roomId);
                }
                ProcessReqPlayClear(sid);
            }
            break;
        case TCMMsgId::CH_ROOM_REQ_PLAY_RESP:
            // The owner answered a request that had ended meanwhile.
            if (IsFailure(result)) Notice("SID_REQUEST", static_cast<TeskSid>(reader.ReadInt()));
            break;
        case TCMMsgId::CH_ROOM_INFO_REQ: {
            if (_wait != LobbyWait::FriendRoom) break;
            // Ended before the dialog opens, so that the loading screen shown for this wait does
            // not cover it.
            SetWait(LobbyWait::None);
            std::optional<ClientRoomInfo> room;
            // The body is read only on success; a failed result and an unreadable room both end in
            // the same notice.
            if (!IsFailure(result)) room = ClientRoomInfo::CreateFromByteData(reader);
            if (room) {
                _port.PlayMode() = ThaiChessPlayMode::Online;
                _onOpenJoin.Raise(*room);
            } else {
                Notice("SID_FAIL", TeskLang::Translate("SID_JOIN_ROOM_FAIL"));
            }
            break;
        }
        default:
            break;
    }
}

void LobbyModel::HandleRoomReady(TeskByte& reader) {
    // Read whole before anything changes: a truncated message leaves the
    // join information as it was.
    ClientJoinRoomInfo join;
    join._ip = reader.ReadUTF8String();
    join._ipv6 = reader.ReadUTF8String();
    join._port = reader.ReadInt();
    join._roomInfo = ClientRoomInfo::CreateFromByteData(reader);
    const uint32_t me = _port.PlayerId();
    const auto& room = join._roomInfo;
    // The role follows from the seats, not from what was asked for. For player 7, seats 3 and 7
    // give Player, seats 3 and 9 give Viewer, and so does a message without room data.
    const bool isSeated = room && ((room->_firstRchaInfo && room->_firstRchaInfo->_id == me) ||
                                   (room->_secRchaInfo && room->_secRchaInfo->_id == me));
    join._rchaType = isSeated ? RoomChaType::Player : RoomChaType::Viewer;
    _port.JoinRoomInfo() = std::move(join);
    _port.PlayMode() = ThaiChessPlayMode::Online;
    _invitation.reset();
    // Set before ConnectHost because both host callbacks ignore anything outside this wait, and an
    // outcome reported at once would be lost.
    SetWait(LobbyWait::Host);
    // The local join has been moved from, so the addresses are taken from the stored copy.
    const ClientJoinRoomInfo& stored = _port.JoinRoomInfo();
    _port.ConnectHost(stored._ip, stored._ipv6, stored._port);
}

void LobbyModel::OnHostConnected() {
    if (_wait != LobbyWait::Host) return;
    SetWait(LobbyWait::None);
    _port.LoadPlayScene();
}

void LobbyModel::OnHostConnectFailed() {
    // LobbyService also calls this when a host connection drops, so outside the Host wait it must
    // do nothing.
    if (_wait != LobbyWait::Host) return;
    _port.ReportStatus(ActiveStatus::Online);
    RequestCreateMatchClear(TeskSid::MatchingFail);
}
