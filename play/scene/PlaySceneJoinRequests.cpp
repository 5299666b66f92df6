// The play scene online: the master's requests to join the room this player
// owns and waits in (CH_ROOM_REQ_PLAY_*), answered from a popup.
#include <exception>
#include <string>

#include "client/ClientManager.h"
#include "data/common/TCMMsgId.h"
#include "data/player/ClientRoomChaInfo.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskNetNumber.h"
#include "net/client/TeskNetPacket.h"
#include "play/scene/PlayScene.h"
#include "ui/audio/AudioManager.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiPopup.h"
#include "ui/popup/TeskUuiPopupParam.h"

// Lets the owner of a waiting room answer the master's join requests from a popup. The
// subscription hands each packet to OnMasterMsgReceived, which rewinds it and passes it to
// HandleMasterMsg, where the first byte picks between showing a request, withdrawing it and
// reading the result of an answer. The scene keeps one request popup in _reqPlayRoomPopup, and a
// new request, a cancel, the player's answer or an error result closes it. _isMasterMsgSubscribed
// pairs subscribing with unsubscribing, so a repeated call adds no second handler.
void PlayScene::SubscribeMasterMessages() {
    if (!_cliMgr || _isMasterMsgSubscribed) return;
    _masterMsgSubscription = _cliMgr->_onMasterMsgReceived.Add(
        [this](const TeskNetPacket& packet) { OnMasterMsgReceived(packet); });
    _isMasterMsgSubscribed = true;
}

void PlayScene::UnsubscribeMasterMessages() {
    // The flag, not the id, tells whether a handler is registered. That handler captures this
    // scene, so it has to be removed before the scene is destroyed.
    if (!_cliMgr || !_isMasterMsgSubscribed) return;
    _cliMgr->_onMasterMsgReceived.Remove(_masterMsgSubscription);
    _isMasterMsgSubscribed = false;
}

void PlayScene::OnMasterMsgReceived(const TeskNetPacket& packet) {
    if (_instance != this || !packet._frame) return;
    try {
        TeskByte& reader = packet._frame->_streamData;
        // HandleMasterMsg takes the first byte as the message id, so reading has to begin at the
        // start of the stream.
        reader.ResetPointer();
        HandleMasterMsg(reader);
    } catch (const std::exception& e) {
        // A broken master message touches nothing of the match on the host.
        TeskLog::Log(LogLevel::Warning, std::string("[OnMasterMsgReceived]\tException:") + e.what());
    }
}

void PlayScene::HandleMasterMsg(TeskByte& reader) {
    // Only the owner waiting for an opponent is asked.
    if (!IsRoomPlayer() || !_isWaitPlayer || _isQuit) return;
    // Reading the id here moves the reader on, so each handler starts at its own payload.
    switch (static_cast<TCMMsgId>(reader.ReadByte())) {
        case TCMMsgId::CH_ROOM_REQ_PLAY_REQ:
            return HandleReqPlayRoomReq(reader);
        case TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL:
            return CloseReqPlayRoomPopup();
        case TCMMsgId::MSG_RES:
            return HandleMasterMsgRes(reader);
        default:
            return;
    }
}

void PlayScene::HandleReqPlayRoomReq(TeskByte& reader) {
    const std::optional<ClientRoomChaInfo> joiner = ClientRoomChaInfo::CreateFromByteData(reader);
    if (!joiner) return;
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->SfxMenuClick();
    // Closes the older popup before its reference is overwritten below; otherwise it would stay
    // open with nothing here able to close it.
    CloseReqPlayRoomPopup();
    // A joiner without stats is shown with the points for 0.0. With the name Ann and 1200 shown
    // points, the inner format gives "Ann (1200)", which then fills the description.
    const int64_t points = TeskNetNumber::ShownPoints(joiner->_stats ? joiner->_stats->_point : 0.0);
    TeskUuiPopupParam param;
    param._title = Tr("SID_REQUEST");
    param._desc =
        TeskText::Format(Tr("SID_REQ_PLAY_DESC"), TeskText::Format("{0} ({1})", joiner->_name, points));
    param._yesSid = "SID_ACCEPT";
    param._noSid = "SID_DECLINE";
    param._cb = [this](TeskSelect select, const std::any&) {
        const ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
        TeskByteList list;
        list.Write(static_cast<uint8_t>(TCMMsgId::CH_ROOM_REQ_PLAY_RESP));
        list.Write(static_cast<uint8_t>(select));
        // The room id is read when the player answers, not when the popup opens, and 0 is sent if
        // there is no room info by then.
        list.Write(join._roomInfo ? join._roomInfo->_roomId : int64_t{0});
        _cliMgr->SendMasterData(list.GetBytes());
        CloseReqPlayRoomPopup();
    };
    _reqPlayRoomPopup = popups->ShowYesNoPopup(std::move(param));
}

void PlayScene::HandleMasterMsgRes(TeskByte& reader) {
    const auto request = static_cast<TCMMsgId>(reader.ReadByte());
    const uint8_t result = reader.ReadByte();
    // Results below Error end here with the rest unread; the popup's callback has already closed
    // it when the answer was sent.
    if (request != TCMMsgId::CH_ROOM_REQ_PLAY_RESP || result < static_cast<uint8_t>(TeskResult::Error))
        return;
    const auto sid = static_cast<TeskSid>(reader.ReadInt());
    CloseReqPlayRoomPopup();
    if (PopupManager* popups = PopupManager::Instance()) {
        PopupManager::DestroyPopup(_popup);
        _popup = popups->ShowOkPopup(Tr("SID_REQUEST"), TeskLang::Translate(sid));
    }
}

void PlayScene::CloseReqPlayRoomPopup() {
    PopupManager::DestroyPopup(_reqPlayRoomPopup);
}

TeskUuiPopup* PlayScene::GetReqPlayRoomPopup() const {
    return _reqPlayRoomPopup.Get();
}
