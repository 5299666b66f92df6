// The play scene's chat: sending with the refused words, the host's echoes,
// turning chat on and off, and asking the opponent to turn it on.
#include "client/ClientManager.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskRefusedWords.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/event/EventSystem.h"
#include "play/scene/PlayScene.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

// Builds the scene's chat controls and carries chat between the player and the host. A line to
// send first passes the refused-words check in SendChatMsg; offline it is then shown at once,
// while online it goes to the host and appears when it comes back through HandleSvChatMsg.
// Switching chat on or off and asking for chat travel as messages of their own, and the ones
// received become notice lines naming the member. InitChatUi has to run first, because it binds
// the callbacks that lead into the sending methods.
void PlayScene::InitChatUi(GameObject& canvas) {
    const bool isOnline = IsOnline();
    if (canvas.Find("PlayUI/ChatPanel")) {
        _chatPanel.Init(canvas, "PlayUI/ChatPanel");
        _chatPanel.onSend = [this](const std::string& text) { SendChatMsg(text); };
        if (_cliMgr) _chatPanel.SetTurnOn(_cliMgr->_settingsData._isChatTurnOn);
        _chatPanel.Show(isOnline);
    }
    _chatBt = TeskUui::InitButton(
        canvas.GetTransform(), "ChatBt", [this] { ShowChatDlg(); }, "SID_CHAT");
    ShowButton(_chatBt, isOnline);
    if (GameObject* dlg = canvas.Find("ChatDlg"); dlg && _cliMgr) {
        _chatDlg.Attach(*dlg);
        ChatDlg::Actions actions;
        actions.onTurnOn = [this](bool isTurnOn) { OnChatTurnOn(isTurnOn); };
        actions.onReqChat = [this] { SendChatReq(); };
        _chatDlg.Init(_cliMgr->_settingsData, std::move(actions));
    }
    if (GameObject* room = canvas.Find("PlayRoomUi"); room && _cliMgr) {
        _playRoomUi.Attach(*room);
        PlayRoomUi::Actions actions;
        // Passed as a callback, so the answer follows the play mode and _isViewer at the moment it
        // is asked, not their values during setup.
        actions.isShowKick = [this] { return IsRoomPlayer(); };
        actions.onKick = [this](const ClientRoomChaInfo& viewer) { SendKick(viewer._id); };
        _playRoomUi.Init(_cliMgr->_joinRoomInfo._viewerRchaInfoDic, std::move(actions));
    }
    if (Button* roomBt = BindOptional<Button>(canvas, "PlayUI/RoomPanel"))
        roomBt->OnClick().Add([this] { ShowPlayRoomUi(); });
}

void PlayScene::SendChatMsg(const std::string& msgTxt) {
    if (!_cliMgr || msgTxt.empty()) return;
    // Runs before the offline/online split, so a refused line is neither shown under the player's
    // name nor sent; the player sees the WordNotAllow text instead.
    if (TeskRefusedWords(_cliMgr->_rudeWords).IsRefused(msgTxt)) {
        _chatPanel.AddChatMsg(TeskLang::Translate(TeskSid::WordNotAllow));
        return;
    }
    if (!IsOnline()) {
        _chatPanel.AddChatMsgFromCha(_cliMgr->_playerData._name, msgTxt);
        return;
    }
    // The host echoes every line to everyone, the sender included.
    SendHost(HostMessageWriter::ChatMsg(msgTxt));
}

void PlayScene::HandleSvChatMsg(TeskByte& reader) {
    const HostMessageReader::ChatMsg msg = HostMessageReader::ReadChatMsg(reader);
    if (!_chatPanel.IsInit()) return;
    _chatPanel.AddChatMsgFromCha(msg.name, msg.text);
}

void PlayScene::OnChatTurnOn(bool isTurnOn) {
    _chatPanel.SetTurnOn(isTurnOn);
    if (IsOnline()) SendHost(HostMessageWriter::ChatTurnOn(isTurnOn));
}

void PlayScene::HandleSvChatTurnOn(TeskByte& reader) {
    const HostMessageReader::ChatTurnOn turnOn = HostMessageReader::ReadChatTurnOn(reader);
    AddChatNotice(turnOn.chaId, turnOn.isOn ? "SID_TURN_ON_CHAT" : "SID_TURN_OFF_CHAT");
}

void PlayScene::ShowChatDlg() {
    if (!_cliMgr || !_chatDlg.GetGameObject()) return;
    const ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    _chatDlg.UpdateTurnOnBt();
    // Worked out at each opening: a viewer, a player who has already asked, or one still waiting
    // for an opponent gets the request disabled.
    _chatDlg.EnableReqChat(IsRoomPlayer() && !join._isChatRequested && !_isWaitPlayer);
    _chatDlg.Show(true);
}

void PlayScene::SendChatReq() {
    if (!_cliMgr || !IsRoomPlayer()) return;
    ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    if (join._isChatRequested) return;
    // Set before sending, so a second call stops at the check above. The flag lives in the join
    // record, where ShowChatDlg reads it too.
    join._isChatRequested = true;
    SendHost(HostMessageWriter::Bare(TCHMsgId::CL_CHAT_REQ));
}

void PlayScene::HandleSvChatReq(TeskByte& reader) {
    AddChatNotice(HostMessageReader::ReadChaId(reader), "SID_REQ_CHAT");
}

// "name text" for a known member; the name cut as chat lines cut it.
void PlayScene::AddChatNotice(uint32_t chaId, const std::string& sid) {
    if (!_chatPanel.IsInit()) return;
    const std::optional<ClientRoomChaInfo> member = GetRoomChaInfo(chaId);
    // An id that GetRoomChaInfo can't resolve gives no notice, since there would be no name to put
    // in front of the text.
    if (!member) return;
    _chatPanel.AddChatMsg(ChatPanel::AdjustNameLength(member->_name) + " " + TeskLang::Translate(sid));
}

bool PlayScene::IsTypingInChat() const {
    const InputField* input = _chatPanel.GetInput();
    if (!input || !input->IsFocused()) return false;
    // Focus alone is not enough: the event system's selected object must also be this input's own
    // object before keys count as chat text.
    return EventSystem::Get(GetEngine()).GetCurrentSelectedGameObject() == &input->GetGameObject();
}
