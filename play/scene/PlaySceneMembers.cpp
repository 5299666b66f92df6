// The play scene's room members: the member list on entering, members
// joining and leaving (with their chat lines), the viewer count and list,
// and kicking a viewer.
#include "client/ClientManager.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "play/scene/PlayScene.h"

// Searches the viewer table first, then the two player slots, so an id held in both yields the
// viewer entry. Without a room record only the viewers are searched; an unknown id gives nullopt.
std::optional<ClientRoomChaInfo> PlayScene::GetRoomChaInfo(uint32_t chaId) const {
    if (!_cliMgr) return std::nullopt;
    const ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    if (auto found = join._viewerRchaInfoDic.find(chaId); found != join._viewerRchaInfoDic.end())
        return found->second;
    if (join._roomInfo) {
        const ClientRoomInfo& room = *join._roomInfo;
        if (room._firstRchaInfo && room._firstRchaInfo->_id == chaId) return room._firstRchaInfo;
        if (room._secRchaInfo && room._secRchaInfo->_id == chaId) return room._secRchaInfo;
    }
    return std::nullopt;
}

// Merges the host's list into the join record. Entries are added or overwritten but not removed,
// so a member missing from this list stays recorded.
void PlayScene::HandleRoomChaCont(TeskByte& reader) {
    const std::vector<ClientRoomChaInfo> members = HostMessageReader::ReadMembers(reader);
    ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    for (const ClientRoomChaInfo& member : members) {
        if (member._type == RoomChaType::Viewer) {
            join._viewerRchaInfoDic[member._id] = member;
        } else if (member._type == RoomChaType::Player && join._roomInfo) {
            ClientRoomInfo& room = *join._roomInfo;
            // With both slots empty, the first player listed takes the first slot and the next one
            // with another id takes the second. The id test keeps a repeated entry from filling
            // both; a filled slot is left as it is.
            if (!room._firstRchaInfo) {
                room._firstRchaInfo = member;
            } else if (room._firstRchaInfo->_id != member._id && !room._secRchaInfo) {
                room._secRchaInfo = member;
            }
        }
    }
    _playRoomUi.UpdateUi();
    UpdateRoomPanel();
}

void PlayScene::HandleChaJoin(TeskByte& reader) {
    const ClientRoomChaInfo member = HostMessageReader::ReadMember(reader);
    // Players are recorded by HandlePlayerJoin, not here. The viewer is recorded even before the
    // chat panel is ready, so the count below is right.
    if (member._type == RoomChaType::Viewer) _cliMgr->_joinRoomInfo._viewerRchaInfoDic[member._id] = member;
    if (_chatPanel.IsInit()) {
        _playRoomUi.Add(member, true);
        _chatPanel.AddChatMsg(TeskText::Format(TeskLang::Translate(TeskSid::PyerJoin), member._name));
    }
    UpdateRoomPanel();
}

void PlayScene::HandleChaLeave(TeskByte& reader) {
    const uint32_t chaId = HostMessageReader::ReadChaId(reader);
    // Looked up as a copy before the erase, because the name is still needed for the chat line.
    const std::optional<ClientRoomChaInfo> member = GetRoomChaInfo(chaId);
    _cliMgr->_joinRoomInfo._viewerRchaInfoDic.erase(chaId);
    if (member && _chatPanel.IsInit()) {
        _playRoomUi.Remove(*member);
        _chatPanel.AddChatMsg(TeskText::Format(TeskLang::Translate(TeskSid::PyerHasLeft), member->_name));
    }
    UpdateRoomPanel();
}

// Only marks the kick; OnHostDisconnected later reads the flag and shows the kick notice instead
// of offering to reconnect.
void PlayScene::HandleRoomChaKick(TeskByte& reader) {
    if (HostMessageReader::ReadChaId(reader) == _cliMgr->_playerData._id) _isKicked = true;
}

void PlayScene::ShowPlayRoomUi() {
    if (!IsOnline() || !_playRoomUi.GetGameObject()) return;
    _playRoomUi.Show(true);
}

// The viewer stays in the local list until the host announces the departure.
void PlayScene::SendKick(uint32_t chaId) {
    if (!IsRoomPlayer() || _isQuit) return;
    const std::optional<ClientRoomChaInfo> member = GetRoomChaInfo(chaId);
    if (!member || member->_type != RoomChaType::Viewer) return;
    SendHost(HostMessageWriter::ChaId(TCHMsgId::ROOM_CHA_KICK, chaId));
}
