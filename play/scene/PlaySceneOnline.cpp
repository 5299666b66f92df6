// The play scene online: joining the room on the host, loading the match it
// sends, the turn and move cycle on the host's clock, waiting for a player,
// losing and regaining the host, and reporting a disagreement once.
#include <algorithm>
#include <exception>

#include "client/ClientManager.h"
#include "data/common/TCMMsgId.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "net/client/TeskNetPacket.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "play/board/BoardBodyCtrl.h"
#include "play/panels/EndGameUI.h"
#include "play/panels/PlayPlayerPanel.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessUtil.h"
#include "ui/audio/AudioManager.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiPopup.h"
#include "ui/popup/TeskUuiPopupParam.h"

using namespace platform;

namespace {

// Delay before ReconnectPlay runs. ProcessReconnecting takes the longer one when the scene is
// itself still reconnecting, which spaces out repeated attempts.
constexpr int64_t kReconnectSoonMs = 500;
constexpr int64_t kReconnectAgainMs = 5000;
// How long the cancel button of the wait popup stays disabled: for a viewer, for a player waiting
// for the match, and for a player whose opponent has dropped out.
constexpr int64_t kViewerWaitMs = 1000;
constexpr int64_t kPlayerWaitMs = 15000;
constexpr int64_t kOpponentReturnWaitMs = 30000;

}  // namespace

// ---- Entering ----

void PlayScene::ApplyOnlineEntry(ClientManager& cliMgr) {
    if (!_options.online) return;
    const PlaySceneOnlineEntry& entry = *_options.online;
    // The scene loaded again for the same room (a reload, a reconnection)
    // keeps the record it left.
    const ClientJoinRoomInfo& held = cliMgr._joinRoomInfo;
    if (cliMgr._playMode == ThaiChessPlayMode::Online && held._roomInfo &&
        held._roomInfo->_roomId == entry.roomId && cliMgr._playerData._id == entry.playerId)
        return;
    cliMgr._playMode = ThaiChessPlayMode::Online;
    cliMgr._playerData._id = entry.playerId;
    cliMgr._playerData._name = entry.name;
    cliMgr._playerData._gameToken = entry.token;
    // The join record as ROOM_READY_JOIN fills it.
    ClientJoinRoomInfo& join = cliMgr._joinRoomInfo;
    join.Clear();
    join._ip = entry.hostAddr;
    join._port = entry.hostPort;
    join._rchaType = entry.isViewer ? RoomChaType::Viewer : RoomChaType::Player;
    ClientRoomInfo room;
    room._roomId = entry.roomId;
    // A room without a name is shown by its number, so room 42 is called "42".
    room._roomName = entry.roomName.empty() ? std::to_string(entry.roomId) : entry.roomName;
    // An owner still waiting has no match yet; HandlePlayerJoin or ProcessRoomLoad sets this
    // later.
    room._isMatch = !entry.isWaitingOwner;
    join._roomInfo = room;
    // Makes StartOnline open the host connection itself, even if a host client already exists.
    _isWaitingForHost = true;
}

// Registers the scene's handlers once; a second call finds ids stored and does nothing, so no
// message is handled twice. The handlers capture the scene, so they must be removed before it
// goes. UnsubscribeClientEvents matches the ids to the events by position, so the order of this
// list is part of the contract between the two.
void PlayScene::SubscribeClientEvents() {
    if (!_cliMgr || !_cliSubscriptions.empty()) return;
    ClientManager& m = *_cliMgr;
    _cliSubscriptions = {
        m._onConnected.Add([this] { OnMasterConnected(); }),
        m._onMasterDisconnected.Add([this] { OnMasterDisconnected(); }),
        m._onLoginRes.Add([this](TeskResult result, const std::string&) { OnLoginRes(result); }),
        m._onHostConnected.Add([this] { OnHostConnected(); }),
        m._onHostDisconnected.Add([this] { OnHostDisconnected(); }),
        m._onHostMsgReceived.Add([this](const TeskNetPacket& packet) { OnHostMsgReceived(packet); }),
    };
    SubscribeMasterMessages();
}

void PlayScene::UnsubscribeClientEvents() {
    UnsubscribeMasterMessages();
    // Six is the number of entries SubscribeClientEvents stores. An event added there needs a
    // matching Remove here and a new count; otherwise this branch would forget the ids while their
    // handlers stay registered.
    if (!_cliMgr || _cliSubscriptions.size() != 6) {
        _cliSubscriptions.clear();
        return;
    }
    ClientManager& m = *_cliMgr;
    m._onConnected.Remove(_cliSubscriptions[0]);
    m._onMasterDisconnected.Remove(_cliSubscriptions[1]);
    m._onLoginRes.Remove(_cliSubscriptions[2]);
    m._onHostConnected.Remove(_cliSubscriptions[3]);
    m._onHostDisconnected.Remove(_cliSubscriptions[4]);
    m._onHostMsgReceived.Remove(_cliSubscriptions[5]);
    _cliSubscriptions.clear();
}

void PlayScene::InitOnlineUi(GameObject& canvas) {
    Transform& tf = canvas.GetTransform();
    _swapBt = TeskUui::InitButton(
        tf, "SwapBt", [this] { OnSwapBt(); }, "SID_SWAP_SIDE");
    _reconnectBt = TeskUui::InitButton(
        tf, "ReconnectBt", [this] { OnReconnectBt(); }, "SID_RECONNECT");
    _exitBt = TeskUui::InitButton(
        tf, "ExitBt", [this] { OnExitBt(); }, "SID_EXIT");
    _cancelMatchBt = TeskUui::InitButton(
        tf, "CancelMatchBt", [this] { OnCancelMatch(); }, "SID_CANCEL_MATCH");
    if (GameObject* room = canvas.Find("PlayUI/RoomPanel")) _roomPanel = room;
    // A waiting owner gets only the exit button. In a match a viewer has swap, reconnect and exit,
    // while a player has propose and reconnect.
    ShowButton(_swapBt, _isViewer && !_isWaitPlayer);
    ShowButton(_proposeBt, !_isViewer && !_isWaitPlayer);
    ShowButton(_reconnectBt, !_isWaitPlayer);
    ShowButton(_exitBt, _isViewer || _isWaitPlayer);
    // Hidden until StartOnlineTurn finds that the match is still young enough to cancel.
    ShowButton(_cancelMatchBt, false);
    if (GameObject* wait = canvas.Find("WaitPlayerPanel")) wait->SetActive(_isWaitPlayer);
    for (const char* panel : {"PlayUI/P1Panel", "PlayUI/P2Panel"}) {
        if (GameObject* object = canvas.Find(panel)) object->SetActive(!_isWaitPlayer);
    }
    if (GameObject* room = _roomPanel.Get()) room->SetActive(true);
    UpdateRoomPanel();
    InitReportUi(canvas);
}

// Rebuilds the whole text from the join record, so it can be called after any change of members.
// Without a room record only the viewer count is shown.
void PlayScene::UpdateRoomPanel() {
    GameObject* room = _roomPanel.Get();
    if (!room || !_cliMgr) return;
    const ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    std::string text;
    if (join._roomInfo) {
        text = Tr("SID_CHANNEL") + " " + std::to_string(join._roomInfo->_channelId) + "   " + Tr("SID_ROOM") +
               " " + join._roomInfo->_roomName + "\n";
    }
    text += Tr("SID_VIEWER") + " " + std::to_string(join._viewerRchaInfoDic.size());
    if (GameObject* label = room->Find("Text")) {
        if (auto* txt = label->GetComponent<Text>()) txt->SetText(text);
    }
}

// Start-up online: the scene waits for the host connection (the developer
// entry and a reconnection open it here), then joins.
void PlayScene::StartOnline() {
    ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    if (join._isReconnect) {
        // Regaining a running match: the master first (a re-login), then the host.
        if (PopupManager* popups = PopupManager::Instance())
            popups->ShowBlockScreen(Tr("SID_CONNECTING"), false);
        // Three cases: a master that is already connected will raise no further connect event, so
        // its handler is called directly; with no master or no login token the host is joined at
        // once; otherwise nothing more happens here and OnMasterConnected goes on when the event
        // arrives.
        const auto& master = _cliMgr->GetMasterClient();
        if (master && _cliMgr->_connectState == ConnectState::Connected) {
            OnMasterConnected();
        } else if (!master || _cliMgr->_loginData._loginToken.empty()) {
            // No account session to restore (a developer entry): the host alone.
            OnLoginRes(TeskResult::Ok);
        }
        return;
    }
    if (_isWaitingForHost || !_cliMgr->GetHostClient()) {
        // Set before HostConnect, because OnHostConnected ignores a connection nobody is waiting
        // for. With a host client at hand and no wait requested, the scene joins directly below.
        _isWaitingForHost = true;
        if (PopupManager* popups = PopupManager::Instance())
            popups->ShowBlockScreen(Tr("SID_CONNECTING"), false);
        _cliMgr->HostConnect(join._ip, join._ipv6, join._port);
        return;
    }
    InitOnlineScene();
}

// Matters only to a scene regaining a match; once the match is loaded, a new master connection
// changes nothing here.
void PlayScene::OnMasterConnected() {
    if (!IsOnline() || !_cliMgr || !_cliMgr->_joinRoomInfo._isReconnect || _isLoadMatchFin) return;
    // If AutoLogin reports false, the reconnection goes on as if the login had succeeded: the host
    // is joined with the player id and game token, not with the login's result.
    if (!_cliMgr->AutoLogin(true)) OnLoginRes(TeskResult::Ok);
}

void PlayScene::OnLoginRes(TeskResult result) {
    // Only the reconnecting scene's first answer counts: once the host is
    // being joined, a late login result changes nothing.
    if (!IsOnline() || !_cliMgr || !_cliMgr->_joinRoomInfo._isReconnect || _isWaitingForHost || _match)
        return;
    // The result codes are compared by order: Error and everything above it count as failure and
    // lead back to the reconnect question; lower values go on to the host.
    if (static_cast<int32_t>(result) >= static_cast<int32_t>(TeskResult::Error)) {
        if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
        ShowDisconReconPopup();
        return;
    }
    const ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    _isWaitingForHost = true;
    _cliMgr->HostConnect(join._ip, join._ipv6, join._port);
}

// Uses up the waiting flag, so one awaited connection builds the scene once and later connect
// events are ignored.
void PlayScene::OnHostConnected() {
    if (!_isWaitingForHost) return;
    _isWaitingForHost = false;
    InitOnlineScene();
}

void PlayScene::InitOnlineScene() {
    StartLoadingScreen();
    // The host decides every request and keeps the only clock; the scene's
    // session plays what the host relays and is never timed itself.
    const ChessMatchClock& clock = _options.clock ? *_options.clock : ChessSteadyClock::Instance();
    _match = std::make_unique<ChessMatchSession>(ChessMatchPolicy::Host(0), clock);
    // The listener and the board are bound before any request goes out, so the host's replies find
    // a session ready to use.
    _matchListenerId = _match->AddListener([this](const ChessMatchEvent& event) { OnMatchEvent(event); });
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) board->Init(_match->GetCtrl());

    ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    // A reloaded room asks for its match with CONNECT_MATCH instead of joining again. A
    // reconnection takes the full join below even if the reload flag is set.
    if (join._isReloadRoom && !join._isReconnect) {
        // The automatic advertisement first (the next one is loaded then).
        _cliMgr->ShowAutoShowAdThen([this] {
            // The manager outlives the scene: an advert closed after the
            // scene went reaches no one.
            if (PlayScene::Instance() != this) return;
            // The flag is set even while the scene is quitting, but then no request is sent. The
            // path without an advert sets it at once.
            _isShowAdFin = true;
            if (!_isQuit) SendHost(HostMessageWriter::Bare(TCHMsgId::CONNECT_MATCH));
            CheckLoadFin();
        });
        return;
    }
    _isShowAdFin = true;
    SendConnectRoom();
}

// Presents the player by id and game token. A missing room record is sent as room 0.
void PlayScene::SendConnectRoom() {
    const ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    const int64_t roomId = join._roomInfo ? join._roomInfo->_roomId : 0;
    SendHost(
        HostMessageWriter::ConnectRoom(roomId, _cliMgr->_playerData._id, _cliMgr->_playerData._gameToken));
}

void PlayScene::SendHost(const ByteArray& bytes) {
    if (_cliMgr) _cliMgr->SendHostData(bytes);
}

// ---- Receiving ----

void PlayScene::OnHostMsgReceived(const TeskNetPacket& packet) {
    // A packet can still arrive while another scene has become the current one; this scene must
    // then leave it alone.
    if (_instance != this || !packet._frame) return;
    try {
        TeskByte& reader = packet._frame->_streamData;
        // Reading starts at the message id, wherever an earlier reader of the same frame stopped.
        reader.ResetPointer();
        HandleHostMsg(reader);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[OnHostMsgReceived]\tException:") + e.what());
        JsonNode data = JsonNode::object();
        data["err"] = e.what();
        SendPlayError(PlayError::NetMsg, &data);
    }
}

// Takes the id byte and leaves the reader at the message body, so each handler must read its
// fields in the order they were written. MSG_RES is not logged here because HandleMsgRes logs the
// request it answers.
void PlayScene::HandleHostMsg(TeskByte& reader) {
    const auto id = static_cast<TCHMsgId>(reader.ReadByte());
    if (id != TCHMsgId::MSG_RES)
        TeskLog::Log(LogLevel::Test, "[OnHostMsgReceived]\t" + std::to_string(static_cast<int32_t>(id)));
    switch (id) {
        case TCHMsgId::MSG_RES:
            return HandleMsgRes(reader);
        case TCHMsgId::PLAYER_JOIN:
            return HandlePlayerJoin(reader);
        case TCHMsgId::MATCH_READY:
            return HandleMatchReady();
        case TCHMsgId::LOAD_MATCH:
            return HandleLoadMatch(reader);
        case TCHMsgId::START_PLAY:
            return HandleStartPlay();
        case TCHMsgId::START_TURN:
            return HandleStartTurn(reader);
        case TCHMsgId::SV_MOVE_CHESS:
            return HandleSvMoveChess(reader);
        case TCHMsgId::SV_BOARD_COUNT:
            return HandleSvCount(CountingType::Board);
        case TCHMsgId::SV_PIECE_COUNT:
            return HandleSvCount(CountingType::Piece);
        case TCHMsgId::SV_END_GAME:
            return HandleSvEndGame(reader);
        case TCHMsgId::SYNC_TIME:
            return HandleSyncTime(reader);
        case TCHMsgId::SV_WAIT_LEAVE:
            return HandleWaitLeave();
        case TCHMsgId::SV_LEAVE_JOIN:
            return ClosePlayerWaitPopup();
        case TCHMsgId::MATCH_CANCEL:
            return HandleMatchCancel();
        case TCHMsgId::ROOM_CHA_CONT:
            return HandleRoomChaCont(reader);
        case TCHMsgId::SV_CHA_JOIN:
            return HandleChaJoin(reader);
        case TCHMsgId::SV_CHA_LEAVE:
            return HandleChaLeave(reader);
        case TCHMsgId::ROOM_CHA_KICK:
            return HandleRoomChaKick(reader);
        case TCHMsgId::SV_CHAT_MSG:
            return HandleSvChatMsg(reader);
        case TCHMsgId::SV_CHAT_TURN_ON:
            return HandleSvChatTurnOn(reader);
        case TCHMsgId::SV_CHAT_REQ:
            return HandleSvChatReq(reader);
        case TCHMsgId::DRAW_REQ:
            return HandleDrawReq(reader);
        case TCHMsgId::DRAW_RESP: {
            const uint8_t answer = HostMessageReader::ReadAnswer(reader);
            CloseDrawPopups();
            // Any answer other than Yes counts as declined. A Yes shows nothing here; the popups
            // are closed in both cases.
            if (answer != static_cast<uint8_t>(TeskSelect::Yes)) {
                if (PopupManager* popups = PopupManager::Instance()) {
                    PopupManager::DestroyPopup(_popup);
                    _popup = popups->ShowOkPopup(Tr("SID_REQ_DRAW"), Tr("SID_PYER_DECLINE"));
                }
            }
            return;
        }
        case TCHMsgId::REMATCH_REQ:
            return HandleRematchReq();
        case TCHMsgId::REMATCH_RESP: {
            const uint8_t answer = HostMessageReader::ReadAnswer(reader);
            CloseRematchPopups();
            // As with the draw, only a refusal is shown. After a Yes the scene stays as it is
            // until SV_REMATCH reloads it.
            if (answer != static_cast<uint8_t>(TeskSelect::Yes)) {
                if (PopupManager* popups = PopupManager::Instance()) {
                    PopupManager::DestroyPopup(_popup);
                    _popup = popups->ShowOkPopup(Tr("SID_REMATCH"), Tr("SID_PYER_DECLINE"));
                }
            }
            return;
        }
        case TCHMsgId::REMATCH_CANCEL:
            return CloseRematchPopups();
        case TCHMsgId::SV_REMATCH:
            CloseRematchPopups();
            return ProcessRoomLoad();
        case TCHMsgId::DRAW_CANCEL:
            CloseDrawPopups();
            _drawWaitEndTimeMs = -1;
            return;
        default:
            // ROOM_RESET, the messages of chat, rematch and offers this
            // client does not show yet, and ids not in the table.
            return;
    }
}

// Handles the host's verdict on a request of this client, told apart by the request id it carries.
void PlayScene::HandleMsgRes(TeskByte& reader) {
    const HostMessageReader::MsgRes res = HostMessageReader::ReadMsgRes(reader);
    TeskLog::Log(LogLevel::Test, "[HandleMsgRes]\t" + std::to_string(static_cast<int32_t>(res.request)));
    switch (res.request) {
        case TCHMsgId::CONNECT_ROOM:
            return HandleConnectRoomRes(res);
        case TCHMsgId::DRAW_REQ:
            if (res.IsOk()) {
                // The expiry starts the countdown in UpdateDrawCountdown. It is a server time and
                // is kept as such.
                _drawWaitEndTimeMs = res.drawExpiryMs;
                _drawReqAllowTimeMs = res.nextDrawMs;
                return;
            }
            // A refused offer has nothing left to wait for, so its popup goes before the shared
            // failure notice below. Successful answers to the next two requests pass through
            // without a notice.
            CloseDrawPopups();
            [[fallthrough]];
        case TCHMsgId::MATCH_CANCEL:
        case TCHMsgId::REMATCH_RESP:
            if (!res.IsOk()) {
                if (PopupManager* popups = PopupManager::Instance()) {
                    PopupManager::DestroyPopup(_popup);
                    // A failed rematch answer gets the general error text; the other requests show
                    // the reason the host sent.
                    const std::string text = res.request == TCHMsgId::REMATCH_RESP
                                                 ? Tr("SID_ERROR")
                                                 : TeskLang::Translate(static_cast<TeskSid>(res.sid));
                    _popup = popups->ShowOkPopup(Tr("SID_FAIL"), text);
                }
            }
            return;
        default:
            return;
    }
}

void PlayScene::HandleConnectRoomRes(const HostMessageReader::MsgRes& res) {
    if (res.IsOk()) {
        // A room owner without an opponent has its own wait panel, so only the block screen is
        // removed.
        if (_isWaitPlayer) {
            if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
        } else if (!_cliMgr->_joinRoomInfo._isReconnect) {
            // Arms the wait popup rather than showing it, so a match that starts within three
            // seconds brings up none. A player's cancel button is enabled 15 seconds after the
            // popup appears, about 18 seconds after this answer; a viewer's after about 4. A
            // reconnection goes without the popup.
            StartDelayedWaitPopup(3000, _isViewer ? kViewerWaitMs : kPlayerWaitMs);
        }
        return;
    }
    if (_isQuit) return;
    // Set before the notice, so a second refusal does not open another one. The scene itself is
    // left when the player answers.
    _isQuit = true;
    if (PopupManager* popups = PopupManager::Instance()) {
        PopupManager::DestroyPopup(_popup);
        _popup = popups->ShowOkPopup(Tr("SID_FAIL"), TeskLang::Translate(static_cast<TeskSid>(res.sid)),
                                     [this](TeskSelect, const std::any&) { QuitScene(); });
    }
}

void PlayScene::HandlePlayerJoin(TeskByte& reader) {
    const ClientRoomChaInfo member = HostMessageReader::ReadMember(reader);
    ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    if (member._type != RoomChaType::Player || !join._roomInfo) return;
    ClientRoomInfo& room = *join._roomInfo;
    // News about the player already in the first slot changes nothing, not even the match flag.
    // Anyone else can only take the second slot, and only while it is empty.
    if (room._firstRchaInfo && room._firstRchaInfo->_id == member._id) return;
    room._isMatch = true;
    if (!room._secRchaInfo) room._secRchaInfo = member;
}

// A waiting owner loads the play scene anew, and that scene sends CONNECT_MATCH from
// InitOnlineScene. A scene already set up for a match sends it from here.
void PlayScene::HandleMatchReady() {
    if (_isWaitPlayer) {
        ProcessRoomLoad();
        return;
    }
    SendHost(HostMessageWriter::Bare(TCHMsgId::CONNECT_MATCH));
}

// Loads the play scene again for the same room, for a new match or a rematch. The join record
// carries the instructions: reload set and reconnect cleared make the next InitOnlineScene ask for
// the match without joining the room again.
void PlayScene::ProcessRoomLoad() {
    if (!_cliMgr) return;
    // A scene replaced before it finished loading asks the manager to skip one advert.
    if (!_isLoadFin) _cliMgr->_isSkipAdOnce = true;
    ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    join._isReconnect = false;
    join._isChatRequested = false;
    join._isReloadRoom = true;
    if (join._roomInfo) join._roomInfo->_isMatch = true;
    // The scene stops acting and listening before the next one is loaded, so host messages
    // arriving in between are not handled by the outgoing scene.
    _isQuit = true;
    UnsubscribeClientEvents();
    _cliMgr->LoadScene(TCScene::Play);
}

// Takes the start state first, then builds the board, then resumes the match at the stage the host
// names. The fields are stored before LoadMatch because CheckLoadFinOnline reads _isStartPlay and
// StartOnlineTurn reads the turn start.
void PlayScene::HandleLoadMatch(TeskByte& reader) {
    const HostMessageReader::LoadMatch load = HostMessageReader::ReadLoadMatch(reader);
    std::optional<JsonNode> loadNode = TeskJson::TryParse(load.loadNodeText);
    _isStartPlay = load.isStartPlay;
    _loadReady = load.ready;
    _startTurnTimeMs = load.turnStartMs;
    // A turn start of 0 is a turn the host holds (before the first one, or
    // paused while this player was away): its START_TURN follows. Any other
    // turn start the clock measures from must be a real server time.
    const bool isHeldTurn = load.turnStartMs == 0;
    // App time minus the delay is the server's present time. The throw is caught in
    // OnHostMsgReceived and reported as NetMsg, before any of the match has been loaded.
    if (load.isStartPlay && load.ready == ThaiChessReady::None && !isHeldTurn &&
        !HostClock::IsPlausible(load.turnStartMs, AppTimeMs() - _hostClock.GetDelayTime())) {
        throw HostMessageError("LOAD_MATCH with a turn start far from the server's clock");
    }
    // Text that is not a JSON object is sent back unparsed with the report, so the report shows
    // what was received.
    if (!loadNode || !loadNode->is_object()) {
        ReportPlayError(PlayError::LoadMatch, JsonNode(load.loadNodeText));
        return;
    }
    // Both flags are cleared because LOAD_MATCH can come again within one scene. If
    // _isLoadMatchFin is still false after LoadMatch, no turn may start on the board.
    _isLoadMatchFin = false;
    _isLoadFin = false;
    LoadMatch(loadNode);
    if (!_isLoadMatchFin || _isQuit) return;
    if (_match->IsOver() || !_isStartPlay) return;
    ClosePlayerWaitPopup();
    // With None or End no ready message is due, so the turn runs at once unless the host holds it.
    // StartPlay and MoveChess instead answer with the ready message for that stage, and the turn
    // follows from the host's START_TURN. A viewer sends nothing here.
    switch (_loadReady) {
        case ThaiChessReady::None:
        case ThaiChessReady::End:
            if (!isHeldTurn) StartTurn();
            break;
        case ThaiChessReady::StartPlay:
        case ThaiChessReady::MoveChess:
            SendPlayerReady(_loadReady);
            break;
        default:
            break;
    }
}

// Runs when an online match has been loaded. It asks for the server's time, acknowledges the load,
// and then either shows a result that already stands or gets the match going.
void PlayScene::CheckLoadFinOnline() {
    SendHost(HostMessageWriter::Bare(TCHMsgId::SYNC_TIME));
    SendHost(HostMessageWriter::LoadAck());
    // Only a chat that is turned off is announced; nothing is sent when it is on.
    if (_cliMgr && !_cliMgr->_settingsData._isChatTurnOn) SendHost(HostMessageWriter::ChatTurnOn(false));
    ClientJoinRoomInfo& join = _cliMgr->_joinRoomInfo;
    if (_match->IsOver()) {
        ClosePlayerWaitPopup();
        // The side to move is the one whose time ran out, so its clock is set to zero for the end
        // display.
        if (_match->GetCtrl()._data._end == ThaiChessEnd::Timeup) {
            if (ChessPlayerData* data =
                    _match->GetCtrl()._board.GetChessPlayerData(_match->GetTurnPlaySide()))
                data->_thinkTime = 0;
        }
        // The changes in points and coins arrive with SV_END_GAME. A match already over when
        // loaded has none to report, and no rematch is offered for it.
        _endPointChange = 0;
        _endCoinChange = 0;
        EndGame(false);
        if (EndGameUI* ui = _endGameUi.Get()) ui->ShowRematchAndReport(false);
        join._isReconnect = false;
        return;
    }
    // On a reconnection the stage received with LOAD_MATCH decides what follows, so nothing is
    // started here. Otherwise a player answers a started match with StartPlay. A reloaded room
    // arms the wait popup for one second later; should play have begun by then, as it may for a
    // viewer, UpdateOnlineDuties drops it.
    if (!join._isReconnect) {
        if (_isStartPlay && !_isViewer) {
            SendPlayerReady(ThaiChessReady::StartPlay);
        } else if (join._isReloadRoom) {
            StartDelayedWaitPopup(1000, _isViewer ? kViewerWaitMs : kPlayerWaitMs);
            join._isReloadRoom = false;
        }
    }
    // Cleared last, since the branches above depend on it. From here on the wait popup is allowed
    // again and a lost connection counts as a first one.
    join._isReconnect = false;
}

// START_PLAY can arrive before or after loading ends. After it, the ready message goes out now;
// before it, the flag is remembered and CheckLoadFinOnline sends the message.
void PlayScene::HandleStartPlay() {
    _isStartPlay = true;
    ClosePlayerWaitPopup();
    if (_isLoadFin) SendPlayerReady(ThaiChessReady::StartPlay);
}

void PlayScene::SendPlayerReady(ThaiChessReady ready) {
    // Offline there is no host to collect the ready messages, so the two stages that lead to a
    // turn start it directly.
    if (!IsOnline()) {
        if (ready == ThaiChessReady::StartPlay || ready == ThaiChessReady::MoveChess) StartTurn();
        return;
    }
    if (_isViewer || _isBlockSendReady) return;
    SendHost(HostMessageWriter::PlayerReady(ready));
}

// Starts the turn on the host's word. The clock offset is renewed first, and the start time is
// stored before StartTurn because StartOnlineTurn measures from it.
void PlayScene::HandleStartTurn(TeskByte& reader) {
    const int64_t serverMs = HostMessageReader::ReadTime(reader);
    _hostClock.CalcDelayTime(serverMs, AppTimeMs());
    ClosePlayerWaitPopup();
    _startTurnTimeMs = serverMs;
    _isMoveCompleted = true;
    // A move animation still running only finishes on screen.
    _isMoving = false;
    // While the board is still loading, only the time and the flags are kept.
    if (!_isLoadFin || !_match) return;
    StartTurn();
}

void PlayScene::HandleSyncTime(TeskByte& reader) {
    _hostClock.CalcDelayTime(HostMessageReader::ReadTime(reader), AppTimeMs());
}

// Plays a move relayed by the host, the player's own moves included, since SendMoveOnline only
// sends. The move must be one the local rules offer; if not, the two sides no longer agree on the
// board and the match is reported.
void PlayScene::HandleSvMoveChess(TeskByte& reader) {
    const HostMessageReader::MoveChess move = HostMessageReader::ReadMoveChess(reader);
    if (!_match || !_isLoadFin) return;
    const ThaiChessPlaySide side = _match->GetTurnPlaySide();
    // Moves are looked up only in a started turn. Outside one the lookup gives null and the move
    // is refused.
    const ChessMoveData* found =
        _match->IsTurnStarted() ? _match->GetCtrl().GetMoveData(move.chessId, move.x, move.y) : nullptr;
    auto refuse = [&] {
        JsonNode data = JsonNode::object();
        data["chessId"] = move.chessId;
        data["x"] = move.x;
        data["y"] = move.y;
        data["thinkTime"] = move.thinkTimeMs;
        ReportPlayError(PlayError::Move, data);
    };
    if (!found) return refuse();
    // The host's remaining time, never below 0; the clock stays stopped.
    _turnThinkTimeMs = -1;
    _isMoveSent = false;
    // Recording the host's remaining time, not the local count, keeps the stored clock equal to
    // the host's for the next turn.
    const int32_t thinkTime = move.thinkTimeMs < 0 ? 0 : move.thinkTimeMs;
    if (_match->Move(side, move.chessId, move.x, move.y, thinkTime) != ChessMatchRefusal::None)
        return refuse();
    if (PlayPlayerPanel* panel = GetPlayerPanel(side)) panel->SetTime(thinkTime);
    // Stays false until the move is finished on screen or the next START_TURN sets it.
    _isMoveCompleted = false;
    // Animates the move as the board recorded it, not as the message described it.
    if (const ChessMoveData* played = _match->GetCtrl()._board.GetLastMoveData()) MoveChess(*played);
}

// The host says which count began, and the local rules start the one they find due for the side to
// move. If the two differ, the mismatch is reported under the host's kind.
void PlayScene::HandleSvCount(CountingType type) {
    if (!_match || !_isLoadFin) return;
    const ThaiChessPlaySide side = _match->GetTurnPlaySide();
    const CountingType started = _match->GetCtrl().StartRecordedDrawCount(side);
    if (started != type) {
        ReportPlayError(type == CountingType::Piece ? PlayError::PieceCount : PlayError::BoardCount);
        return;
    }
    UpdateDrawCountUi();
}

void PlayScene::HandleSvEndGame(TeskByte& reader) {
    // An end that comes before loading is complete is ignored here; CheckLoadFinOnline shows the
    // end that the loaded match itself contains.
    if (!_isLoadFin || !_match) return;
    ClosePlayerWaitPopup();
    CloseDrawPopups();
    PopupManager::DestroyPopup(_popup);
    const HostMessageReader::EndGame end = HostMessageReader::ReadEndGame(reader, !_isViewer);
    ChessGameData& data = _match->GetCtrl()._data;
    // The local rules may have found another end or winner first. The saved game is then sent to
    // the host as evidence, but the host's result is still the one applied below.
    if (data._end != ThaiChessEnd::None &&
        (data._end != end.end._end || data._winPlaySide != end.end._winPlaySide)) {
        JsonNode save = JsonNode::object();
        save["save"] = SaveGame();
        SendHost(HostMessageWriter::EndError(TeskJson::ToText(save)));
    }
    _turnThinkTimeMs = -1;
    if (end.end._end == ThaiChessEnd::Timeup) {
        if (ChessPlayerData* player = _match->GetCtrl()._board.GetChessPlayerData(_match->GetTurnPlaySide()))
            player->_thinkTime = 0;
    }
    _endPointChange = end.pointChange;
    _endCoinChange = end.coinChange;
    // Read before the reset: an end that was already on screen is shown again with the host's
    // result but without recording it a second time.
    const bool isRecord = !_isEndShown;
    _isEndShown = false;
    // None would leave the match looking unfinished, so an end without a kind is stored as Error.
    const ThaiChessEnd hostEnd = end.end._end == ThaiChessEnd::None ? ThaiChessEnd::Error : end.end._end;
    if (_match->IsOver()) {
        // The session records one end only: the one found at the turn start
        // is replaced in place.
        data._end = hostEnd;
        data._winPlaySide = end.end._winPlaySide;
    } else {
        _match->DeclareEnd(hostEnd, end.end._winPlaySide);
    }
    EndGame(isRecord);
}

// ---- Moving, the turn and the end ----

void PlayScene::StartOnlineTurn() {
    // The clock of the side to move runs from the turn's server start.
    const ThaiChessPlaySide side = _match->GetTurnPlaySide();
    // Measuring from the server's start charges the message's travel time too: with 60000 ms left,
    // a start at 1000000 and a server time of 1000300 now, the first update leaves 59700. A
    // negative start means none is known, and the clock then runs from now.
    _turnThinkTimeMs = _match->GetRemainingMs(side);
    _prevMatchTimeMs = _startTurnTimeMs >= 0 ? _startTurnTimeMs : _hostClock.GetServerTime(AppTimeMs());
    _isMoveSent = false;
    UpdateOnlineClock();
    // The match can be cancelled while fewer than two moves have been played, that is, until both
    // sides have moved once.
    ShowButton(_cancelMatchBt, !_isViewer && GetMoveCount() < 2);
}

// Stops the clock and sends the move without playing it. The board changes when the host relays
// the move in HandleSvMoveChess, which also clears the sent flag.
void PlayScene::SendMoveOnline(const ChessMoveData& moveData) {
    _turnThinkTimeMs = -1;
    _isMoveSent = true;
    SendHost(HostMessageWriter::MoveChess(TeskJson::ToText(moveData.ToJson())));
}

// Tells the host which end the local rules found. The flag is shared with PlayerTimeupOnline, so a
// match gets one end report from this client, whichever cause comes first. A viewer only stops the
// clock.
void PlayScene::ReportEndOnline() {
    _turnThinkTimeMs = -1;
    if (_isViewer || _isEndSent || !_match) return;
    _isEndSent = true;
    const ChessGameData& data = _match->GetCtrl()._data;
    SendHost(HostMessageWriter::EndGame(data._end, data._winPlaySide));
}

// Reports the time-up of whichever side is to move, the opponent included, and names the other
// side as the winner.
void PlayScene::PlayerTimeupOnline(ThaiChessPlaySide side) {
    _turnThinkTimeMs = -1;
    if (_isViewer || _isEndSent) return;
    _isEndSent = true;
    SendHost(HostMessageWriter::EndGame(ThaiChessEnd::Timeup, ThaiChessUtil::GetFoePlaySide(side)));
}

// Takes off the server time passed since the last call, so the frame rate does not matter and a
// corrected clock offset takes effect on the next call. A negative remainder means the clock is
// stopped.
void PlayScene::UpdateOnlineClock() {
    if (!_match || _turnThinkTimeMs < 0) return;
    const int64_t serverNow = _hostClock.GetServerTime(AppTimeMs());
    const int64_t elapsed = serverNow - _prevMatchTimeMs;
    _turnThinkTimeMs -= elapsed;
    _prevMatchTimeMs = serverNow;
    const ThaiChessPlaySide side = _match->GetTurnPlaySide();
    const int64_t shown = TeskNetNumber::ShownRemainingMs(_turnThinkTimeMs);
    int32_t& shownSec = _shownTimeSec[side == ThaiChessPlaySide::Player1 ? 0 : 1];
    const int32_t seconds = TeskNetNumber::Clamp<int32_t>(shown / 1000);
    // The panel is written only when the whole second changes, for instance when 59000 becomes
    // 58999, and once more when the time is used up.
    if (_turnThinkTimeMs < 1 || seconds != shownSec) {
        shownSec = seconds;
        if (PlayPlayerPanel* panel = GetPlayerPanel(side))
            panel->SetTime(TeskNetNumber::Clamp<int32_t>(shown));
    }
    // PlayerTimeupOnline sets the remainder to -1, so the time-up is raised once for the turn.
    if (_turnThinkTimeMs < 1) PlayerTimeupOnline(side);
}

// Works off the timers that other methods arm. They hold app times, with -1 for unarmed, and each
// is cleared before its action so that the action may arm it again.
void PlayScene::UpdateOnlineDuties(int64_t now) {
    UpdateDrawCountdown(now);
    if (_cancelPlayerWaitTime >= 0 && now >= _cancelPlayerWaitTime) {
        _cancelPlayerWaitTime = -1;
        if (TeskUuiPopup* popup = _playerWaitPopup.Get()) {
            if (Button* cancel = popup->GetCancelBt()) cancel->SetInteractable(true);
        }
    }
    if (_delayedWaitAt >= 0 && now >= _delayedWaitAt) {
        _delayedWaitAt = -1;
        const bool isReconnecting = _cliMgr && _cliMgr->_joinRoomInfo._isReconnect;
        // Play may have begun, or the scene may be quitting, since the popup was armed; it would
        // then ask about a wait that is over.
        if (!_isQuit && !_isStartPlay && !isReconnecting) {
            ShowPlayerWaitPopup("SID_WAIT_PYER", _delayedWaitMs, [this] {
                // A viewer can simply leave. A player asks the host to cancel, and the scene ends
                // when the host's own MATCH_CANCEL arrives.
                if (_isViewer) {
                    OnExitBt();
                } else {
                    SendHost(HostMessageWriter::Bare(TCHMsgId::MATCH_CANCEL));
                }
            });
        }
    }
    if (_reconnectTime >= 0 && now >= _reconnectTime) {
        _reconnectTime = -1;
        // The scene stops listening before ReconnectPlay, so connection events raised by it do not
        // open another disconnect popup here.
        _isQuit = true;
        UnsubscribeClientEvents();
        if (_cliMgr) _cliMgr->ReconnectPlay();
    }
}

// ---- Waiting ----

void PlayScene::StartDelayedWaitPopup(int64_t delayMs, int64_t waitMs) {
    _delayedWaitAt = AppTimeMs() + delayMs;
    _delayedWaitMs = waitMs;
}

void PlayScene::ShowPlayerWaitPopup(const std::string& sid, int64_t waitMs, std::function<void()> onCancel) {
    // Must come first: it also clears the two wait timers, one of which is set again just below.
    ClosePlayerWaitPopup();
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    _cancelPlayerWaitTime = AppTimeMs() + waitMs;
    TeskUuiPopupParam param;
    param._title = Tr("SID_WAITING");
    param._desc = Tr(sid) + "...";
    param._cancelSid = "SID_NO_WAIT";
    param._isDescBlink = true;
    // Any answer disarms the timer for the button, but only Cancel runs the caller's action.
    param._cb = [this, onCancel = std::move(onCancel)](TeskSelect select, const std::any&) {
        _cancelPlayerWaitTime = -1;
        if (select == TeskSelect::Cancel && onCancel) onCancel();
    };
    _playerWaitPopup = popups->ShowWaitPopup(std::move(param));
    if (TeskUuiPopup* popup = _playerWaitPopup.Get()) {
        // Disabled until UpdateOnlineDuties sees that waitMs has passed, so the player cannot give
        // up on the wait at once.
        if (Button* cancel = popup->GetCancelBt()) cancel->SetInteractable(false);
    }
}

// Also disarms a popup that is due but not yet shown; otherwise it would appear after the wait had
// ended.
void PlayScene::ClosePlayerWaitPopup() {
    _delayedWaitAt = -1;
    _cancelPlayerWaitTime = -1;
    PopupManager::DestroyPopup(_playerWaitPopup);
}

TeskUuiPopup* PlayScene::GetPlayerWaitPopup() const {
    return _playerWaitPopup.Get();
}

TeskUuiPopup* PlayScene::GetPopup() const {
    return _popup.Get();
}

void PlayScene::HandleWaitLeave() {
    // The host holds the turn of the player left waiting and restarts it with
    // a fresh START_TURN after the opponent's return, without charging it.
    if (_match && IsRoomPlayer() && _match->IsTurnStarted() && _match->GetTurnPlaySide() == _playSide) {
        _match->PauseTurn();
        _turnThinkTimeMs = -1;
        UpdateClockUi(true);
    }
    // After 30 seconds the player may refuse to wait longer. The popup closes when the host
    // announces the return or starts a turn.
    ShowPlayerWaitPopup("SID_WAIT_PYER_RECON", kOpponentReturnWaitMs,
                        [this] { SendHost(HostMessageWriter::Bare(TCHMsgId::CL_NO_WAIT_LEAVE)); });
}

void PlayScene::HandleMatchCancel() {
    // A repeated cancel, or one that arrives while the scene is already ending, must not open a
    // second notice.
    if (_isQuit) return;
    _isQuit = true;
    if (_cliMgr) _cliMgr->_isSkipAdOnce = true;
    ClosePlayerWaitPopup();
    if (PopupManager* popups = PopupManager::Instance()) {
        PopupManager::DestroyPopup(_popup);
        _popup = popups->ShowOkPopup(Tr("SID_CANCEL_MATCH"), Tr("SID_MATCH_CANCELED"),
                                     [this](TeskSelect, const std::any&) { QuitScene(); });
    }
}

// ---- Draw offers ----

void PlayScene::SendDrawReqOnline() {
    if (!IsRoomPlayer() || _isQuit || !_match || _match->IsOver()) return;
    // Drops any earlier offer along with its countdown. The new countdown starts only when the
    // host accepts the request and HandleMsgRes stores the expiry.
    CloseDrawPopups();
    if (PopupManager* popups = PopupManager::Instance()) {
        TeskUuiPopupParam param;
        param._title = Tr("SID_WAITING");
        param._desc = Tr("SID_WAITING") + "...";
        param._cb = [this](TeskSelect select, const std::any&) {
            if (select != TeskSelect::Cancel) return;
            SendHost(HostMessageWriter::Bare(TCHMsgId::DRAW_CANCEL));
            CloseDrawPopups();
        };
        _drawWaitPopup = popups->ShowWaitPopup(std::move(param));
    }
    SendHost(HostMessageWriter::Bare(TCHMsgId::DRAW_REQ));
}

void PlayScene::CloseDrawPopups() {
    PopupManager::DestroyPopup(_drawWaitPopup);
    PopupManager::DestroyPopup(_drawRespPopup);
    // No popup left to count down in.
    _drawWaitEndTimeMs = -1;
}

void PlayScene::HandleDrawReq(TeskByte& reader) {
    const int64_t expiryMs = HostMessageReader::ReadTime(reader);
    // Checked before anything is stored or shown, so a wild expiry does not reach the countdown;
    // the throw ends as a NetMsg report.
    if (!HostClock::IsPlausible(expiryMs, _hostClock.GetServerTime(AppTimeMs())))
        throw HostMessageError("DRAW_REQ with an expiry far from the server's clock");
    // Must precede the assignment below, because closing the popups resets the expiry to -1.
    CloseDrawPopups();
    _drawWaitEndTimeMs = expiryMs;
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->SfxMenuClick();
    // The delay turns the server's expiry into app time. With an expiry of 100000, a delay of 2000
    // and an app time of 72500, 29500 ms remain and 29 is shown; an expiry already past shows 0.
    const int64_t seconds = std::max<int64_t>(0, (expiryMs + _hostClock.GetDelayTime() - AppTimeMs()) / 1000);
    _drawRespPopup =
        popups->ShowYesNoPopup(Tr("SID_REQ_DRAW"), TeskText::Format(Tr("SID_DRAW_IN_TIME"), seconds),
                               [this](TeskSelect select, const std::any&) {
                                   // The answer is two bytes: the message id and the player's
                                   // choice. A No is sent as well, so the other side learns of it.
                                   TeskByteList list;
                                   list.Write(static_cast<uint8_t>(TCHMsgId::DRAW_RESP));
                                   list.Write(static_cast<uint8_t>(select));
                                   SendHost(list.GetBytes());
                                   CloseDrawPopups();
                               });
}

// ---- Rematch ----

void PlayScene::OnRematch() {
    if (!IsRoomPlayer() || !_match || !_match->IsOver()) return;
    // Takes the rematch button away while a request is pending.
    if (EndGameUI* ui = _endGameUi.Get()) ui->ShowRematchAndReport(false);
    CloseRematchPopups();
    if (PopupManager* popups = PopupManager::Instance()) {
        TeskUuiPopupParam param;
        param._title = Tr("SID_WAITING");
        param._desc = Tr("SID_WAITING") + "...";
        param._isDescBlink = true;
        param._cb = [this](TeskSelect select, const std::any&) {
            // Other ways of closing the popup must not withdraw the request.
            if (select != TeskSelect::Cancel) return;
            SendHost(HostMessageWriter::Bare(TCHMsgId::REMATCH_CANCEL));
            CloseRematchPopups();
        };
        _rematchWaitPopup = popups->ShowWaitPopup(std::move(param));
    }
    SendHost(HostMessageWriter::Bare(TCHMsgId::REMATCH_REQ));
}

void PlayScene::HandleRematchReq() {
    PopupManager* popups = PopupManager::Instance();
    // The host's question is for players only; a viewer in the room ignores it.
    if (!popups || !IsRoomPlayer()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->SfxMenuClick();
    // A repeated request replaces the open question instead of stacking a second one on it.
    PopupManager::DestroyPopup(_rematchRespPopup);
    _rematchRespPopup = popups->ShowYesNoPopup(Tr("SID_REMATCH"), Tr("SID_REMATCH_DESC"),
                                               [this](TeskSelect select, const std::any&) {
                                                   TeskByteList list;
                                                   list.Write(static_cast<uint8_t>(TCHMsgId::REMATCH_RESP));
                                                   list.Write(static_cast<uint8_t>(select));
                                                   SendHost(list.GetBytes());
                                                   CloseRematchPopups();
                                               });
}

void PlayScene::CloseRematchPopups() {
    PopupManager::DestroyPopup(_rematchWaitPopup);
    PopupManager::DestroyPopup(_rematchRespPopup);
}

// ---- Losing and regaining the connections ----

void PlayScene::OnHostDisconnected() {
    if (_instance != this) return;
    if (_isLeave) {
        QuitScene();
        return;
    }
    if (_isKicked) {
        // A further disconnect event must not replace the notice the player is reading.
        if (_isKickedShown) return;
        _isKickedShown = true;
        _isQuit = true;
        if (PopupManager* popups = PopupManager::Instance()) {
            PopupManager::DestroyPopup(_popup);
            _popup = popups->ShowOkPopup(Tr("SID_ALERT"), Tr("SID_KICKED_DESC"),
                                         [this](TeskSelect, const std::any&) { QuitScene(); });
        }
        return;
    }
    ShowDisconReconPopup();
}

void PlayScene::OnMasterDisconnected() {
    if (_instance != this) return;
    if (IsOnline()) {
        // A developer entry has no account session on the master (a
        // reconnection still tries it): that connection is not this match's.
        if (!_cliMgr || _cliMgr->_loginData._loginToken.empty()) return;
        // Without the master the account's session is gone (no results,
        // no lobby afterwards): the player is asked to reconnect, which logs
        // in again and comes back into this game.
        if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
        ShowDisconReconPopup();
        return;
    }
    // Offline the match cannot be regained, so the player gets one notice, and the manager decides
    // what follows the answer.
    if (_isQuit) return;
    _isQuit = true;
    if (PopupManager* popups = PopupManager::Instance()) {
        PopupManager::DestroyPopup(_popup);
        _popup = popups->ShowOkPopup(Tr("SID_FAIL"), Tr("SID_DISCONNECTED"),
                                     [this](TeskSelect select, const std::any& obj) {
                                         if (_cliMgr) _cliMgr->OnQuitPopSel(select, obj);
                                     });
    }
}

void PlayScene::ShowDisconReconPopup() {
    // Host loss, master loss and a failed login all lead here and can follow one another closely;
    // the player is asked once.
    if (_isDisconPopupShown) return;
    _isDisconPopupShown = true;
    _isQuit = true;
    // Stops the clock, so no time-up is reported while the connection is gone.
    _turnThinkTimeMs = -1;
    ClosePlayerWaitPopup();
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    PopupManager::DestroyPopup(_popup);
    TeskUuiPopupParam param;
    param._title = Tr("SID_DISCONNECTED");
    param._desc = Tr("SID_CANNOT_CONNECT") + "\n" + Tr("SID_RECONNECT_QUES");
    param._isHideBg = true;
    param._cb = [this](TeskSelect select, const std::any&) {
        if (select == TeskSelect::Yes) {
            ProcessReconnecting();
        } else if (_cliMgr && _cliMgr->_joinRoomInfo._isReconnect) {
            _cliMgr->Exit();
        } else {
            QuitScene();
        }
    };
    _popup = popups->ShowYesNoPopup(std::move(param));
}

void PlayScene::OnReconnectBt() {
    if (!IsOnline() || _isQuit) return;
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    PopupManager::DestroyPopup(_popup);
    _popup = popups->ShowYesNoPopup(Tr("SID_RECONNECT"),
                                    Tr("SID_RECONNECT_WARN") + "\n" + Tr("SID_RECONNECT_QUES"),
                                    [this](TeskSelect select, const std::any&) {
                                        if (select != TeskSelect::Yes) return;
                                        // The host is told first, while the connection is still
                                        // open, that this player means to come back.
                                        SendHost(HostMessageWriter::Bare(TCHMsgId::CL_RECONNECT));
                                        _isQuit = true;
                                        ProcessReconnecting();
                                    });
}

// Only schedules the reconnection; UpdateOnlineDuties carries it out after 500 ms, or after 5000
// ms if this scene was itself trying to reconnect.
void PlayScene::ProcessReconnecting() {
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowBlockScreen(Tr("SID_RECONNECTING"), false);
    const bool isAgain = _cliMgr && _cliMgr->_joinRoomInfo._isReconnect;
    _reconnectTime = AppTimeMs() + (isAgain ? kReconnectAgainMs : kReconnectSoonMs);
}

void PlayScene::OnCancelMatch() {
    // Only a match that has barely begun can be cancelled, even if the
    // button is still up.
    if (!IsRoomPlayer() || _isQuit || GetMoveCount() > 1) return;
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    PopupManager::DestroyPopup(_popup);
    if (AudioManager* audio = AudioManager::Instance()) audio->SfxMenuClick();
    _popup = popups->ShowYesNoPopup(Tr("SID_CANCEL_MATCH"), Tr("SID_CANCEL_MATCH_QUES"),
                                    [this](TeskSelect select, const std::any&) {
                                        // Counted again because moves can be played while the
                                        // question is open.
                                        if (select == TeskSelect::Yes && GetMoveCount() <= 1)
                                            SendHost(HostMessageWriter::Bare(TCHMsgId::MATCH_CANCEL));
                                    });
}

// Does not quit by itself: the flag makes OnHostDisconnected leave the scene once the connection
// closes after this message.
void PlayScene::OnExitBt() {
    if (!IsOnline()) return;
    _isLeave = true;
    SendHost(HostMessageWriter::Bare(TCHMsgId::CL_CHA_LEAVE));
}

// Turns only the viewer's own view of the board; the host is not told.
void PlayScene::OnSwapBt() {
    if (!_isViewer) return;
    SetViewPlaySide(ThaiChessUtil::GetFoePlaySide(_viewPlaySide));
}

// ---- Reporting ----

void PlayScene::SendPlayError(PlayError kind, const JsonNode* dataNode) {
    _lastPlayError = kind;
    try {
        // Saving a damaged game may itself throw. The catch below then sends a short web report
        // instead, and the notice to the player still follows because it stands outside the try.
        JsonNode detail = JsonNode::object();
        if (dataNode) detail["data"] = *dataNode;
        detail["save"] = SaveGame();
        const std::string text = TeskJson::ToText(detail);
        TeskLog::Log(LogLevel::Error,
                     "[PlayError]\t" + std::to_string(static_cast<int32_t>(kind)) + "\t" + text);
        // One report per match: what follows a disagreement is its echo.
        if (!_isPlayErrorSent && _cliMgr) {
            _isPlayErrorSent = true;
            if (IsOnline()) {
                SendHost(HostMessageWriter::PlayError(kind, text));
            } else if (_cliMgr->GetMasterClient() && _cliMgr->_connectState == ConnectState::Connected) {
                TeskByteList list;
                list.Write(static_cast<uint8_t>(TCMMsgId::PLAY_ERROR));
                list.Write(static_cast<uint8_t>(kind));
                list.Write(text);
                _cliMgr->SendMasterData(list.GetBytes());
            }
        }
    } catch (const std::exception& e) {
        if (_cliMgr)
            _cliMgr->SendWebErrorReport(
                "SendPlayError", "err: " + std::to_string(static_cast<int32_t>(kind)) + "\t" + e.what());
    }
    // The scene may already be leaving with a notice of its own on screen, which must not be
    // replaced.
    if (_isQuit) return;
    _isQuit = true;
    _turnThinkTimeMs = -1;
    if (PopupManager* popups = PopupManager::Instance()) {
        PopupManager::DestroyPopup(_popup);
        _popup = popups->ShowOkPopup(
            Tr("SID_FAIL"), Tr(kind == PlayError::LoadMatch ? "SID_LOAD_MATCH_FAIL" : "SID_PLAY_ERROR"),
            [this](TeskSelect, const std::any&) { QuitScene(); });
    }
}
