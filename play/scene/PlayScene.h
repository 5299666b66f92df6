#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/common/TCHMsgId.h"
#include "framework/json/TeskJson.h"
#include "framework/util/TeskNetNumber.h"
#include "platform/engine/input/ClickInputActions.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "play/online/HostClock.h"
#include "play/online/HostMessages.h"
#include "play/panels/ChatDlg.h"
#include "play/panels/ChatPanel.h"
#include "play/panels/PlayRoomUi.h"
#include "play/panels/ProposeDlg.h"
#include "play/panels/TextLimitTimePanel.h"
#include "play/scene/PlaySceneOptions.h"
#include "rules/match/ChessMatchSession.h"
#include "ui/popup/TeskSelect.h"
#include "ui/report/ReportUI.h"

namespace platform {
class Button;
}  // namespace platform

class BoardBodyCtrl;
class ChessAIBody;
class ChessBody;
class ChessMoveTargetBody;
class ClientManager;
class EndGameUI;
class PlayPlayerPanel;
class SettingsUI;
class TeskByte;
struct TeskNetPacket;
class TeskUuiPopup;

// The match scene. Offline (against the computer or two people on one
// device) it drives the match through a ChessMatchSession, shows it with the
// board presentation and the play panels, turns taps into requests, and
// shows the end. Online (PlaySceneOnline.cpp) the host decides: the scene
// joins the room, loads the match the host sends, sends the player's moves
// and plays the ones the host relays, runs the clock from the host's turn
// starts, and reports a disagreement once as PLAY_ERROR.
class PlayScene : public platform::Component {
public:
    static constexpr int32_t DEF_THINK_TIME_MINUTE = 10;
    static constexpr int64_t CHECK_TEXT_MS = 1000;
    static constexpr int64_t CHESS_CHANGED_NOTICE_MS = 3000;
    static constexpr const char* kSaveFileName = "Save.json";

    PlayScene() = default;
    explicit PlayScene(PlaySceneOptions options) : _options(std::move(options)) {}

    static PlayScene* Instance() { return _instance; }

    // ---- State ----
    ChessMatchSession* GetMatch() const { return _match.get(); }
    BoardBodyCtrl* GetBoard() const { return _boardBodyCtrl.Get(); }
    EndGameUI* GetEndGameUI() const { return _endGameUi.Get(); }
    ChessAIBody* GetAIBody() const { return _chessAIBody.Get(); }
    PlayPlayerPanel* GetPlayerPanel(ThaiChessPlaySide side) const;
    ChessBody* GetSelectedChess() const { return _selectChess.Get(); }
    ChessMoveTargetBody* GetSelectedMoveTarget() const { return _selectedMoveTargetBody.Get(); }
    ThaiChessPlayMode GetPlayMode() const { return _playMode; }
    ThaiChessPlaySide GetPlaySide() const { return _playSide; }
    ThaiChessPlaySide GetViewPlaySide() const { return _viewPlaySide; }
    const JsonNode& GetMatchConfig() const { return _matchConfigNode; }
    bool IsLoadFin() const { return _isLoadFin; }
    // How many ends the scene has recorded (one per game; a game loaded
    // already ended is shown, not recorded again).
    int32_t GetRecordedEndCount() const { return _recordedEndCount; }
    PlayError GetLastPlayError() const { return _lastPlayError; }
    // Changes with every game loaded into the scene.
    uint64_t GetGameSerial() const { return _gameSerial; }
    size_t GetMoveCount() const;
    // The computer's delayed move still belongs to the game on the board.
    bool IsComputerMoveStillDue(uint64_t gameSerial, ThaiChessPlaySide side, size_t moveCount) const;
    std::string GetSaveDir() const;

    // ---- Input ----
    // A tap at a screen point: nothing over a control; else the piece or
    // target marker the main camera's ray hits first.
    void OnTap(const platform::Vector2& screenPoint);
    // The screen point where square (x, y) is drawn; none off the screen.
    std::optional<platform::Vector2> SquareScreenPoint(int32_t x, int32_t y) const;
    // Taps the square named in notation ("e3") where it is drawn; false
    // for a name that is not a square or a square out of view.
    bool TapSquare(const std::string& squareText);

    // ---- Operations of the computer, the panels and the dialogs ----
    void SelectChess(ChessBody* chess, bool isAI);
    void DeselectChess();
    void SelectMoveTargetBody(ChessMoveTargetBody& target);
    void MoveToMoveTarget(int32_t x, int32_t y, bool isAi);
    ChessBody* GetChessBody(uint32_t chessId) const;
    void OnConfirmMove();
    void OnStartCounting();
    void OnAdvPlayerDraw();
    void SendDrawReq();
    void SendConcede();
    void ShowProposeDlg();
    void ShowSettings();
    void QuitScene();
    void SetAIPlayer(ThaiChessAIPlayer aiPlayer);
    void IncreaseThinkTime();
    void SetViewPlaySide(ThaiChessPlaySide side);

    // ---- Online ----
    bool IsViewer() const { return _isViewer; }
    bool IsWaitPlayer() const { return _isWaitPlayer; }
    bool IsStartPlay() const { return _isStartPlay; }
    bool IsQuitting() const { return _isQuit; }
    const HostClock& GetHostClock() const { return _hostClock; }
    // The running turn's remaining time as the online clock shows it; -1
    // while the clock is stopped.
    int64_t GetTurnThinkTimeMs() const { return _turnThinkTimeMs; }
    TeskUuiPopup* GetPlayerWaitPopup() const;
    TeskUuiPopup* GetPopup() const;
    // The host message handler (the client manager's host-message event).
    void OnHostMsgReceived(const TeskNetPacket& packet);
    // Reading one message from the start of `reader`; throws on a malformed one.
    void HandleHostMsg(TeskByte& reader);
    void SendPlayerReady(ThaiChessReady ready);
    void OnReconnectBt();
    void OnExitBt();
    void OnSwapBt();
    void OnCancelMatch();
    void SendDrawReqOnline();
    void OnRematch();
    void HandleRematchReq();
    void CloseRematchPopups();
    void CloseDrawPopups();

    // ---- Match flows: the offer countdown, the report, join requests ----
    // Both offer popups count the offer's seconds down; below one second
    // they show 0 and the expiry is cleared.
    void UpdateDrawCountdown(int64_t now);
    int64_t GetDrawWaitEndTimeMs() const { return _drawWaitEndTimeMs; }
    int64_t GetDrawReqAllowTimeMs() const { return _drawReqAllowTimeMs; }
    TeskUuiPopup* GetDrawWaitPopup() const;
    TeskUuiPopup* GetDrawRespPopup() const;
    // The end panel's report button: opens the report dialog.
    void OnReport();
    void SendReport();
    // The master's join request shown to the waiting room owner.
    TeskUuiPopup* GetReqPlayRoomPopup() const;
    void HandleMasterMsg(TeskByte& reader);

    // ---- The developer save file ----
    // The save node: "playSide", "matchConfig", "playMode", "game".
    JsonNode SaveGame() const;
    bool WriteSaveFile(std::string& error) const;
    // Loads the save file's game; a refused one leaves the game as it was.
    bool LoadSaveFile(std::string& error);
    // Takes back (the session's rule for the mode) and starts the turn again.
    bool TakeBack();
    // Developer key 9: does the newest taken-back action again (a count, or
    // the move with its animation). False when the session refuses.
    bool Redo();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyDeveloperEntry(ClientManager& cliMgr);
    void InitUi(platform::GameObject& canvas);
    void InitScene();
    void StartLoadingScreen();
    void LoadMatch(const std::optional<JsonNode>& loadNode);
    void GameInit();
    void CheckLoadFin();
    void StartTurn();
    void MoveChess(const ChessMoveData& moveData);
    void OnMoveCompleted(uint64_t gameSerial);
    void EndGame(bool isRecord);
    void UpdateDrawCountUi();
    void UpdateClockUi(bool isForce);
    void ShowButton(const platform::ObjectRef<platform::Button>& button, bool isShow);
    void ShowTurnButtons(bool isShow);
    bool IsHumanTurn() const;
    void OnMatchEvent(const ChessMatchEvent& event);
    void ReportPlayError(PlayError kind, const JsonNode& data) { SendPlayError(kind, &data); }
    void ReportPlayError(PlayError kind) { SendPlayError(kind, nullptr); }
    void HandleDeveloperKeys();
    void RebuildAfterGameChange();
    std::string Tr(const std::string& sid) const;
    int64_t AppTimeMs() const;

    // Online (PlaySceneOnline.cpp).
    void ApplyOnlineEntry(ClientManager& cliMgr);
    void SubscribeClientEvents();
    void UnsubscribeClientEvents();
    void InitOnlineUi(platform::GameObject& canvas);
    void StartOnline();
    void InitOnlineScene();
    void SendHost(const ByteArray& bytes);
    void SendConnectRoom();
    void OnHostConnected();
    void OnHostDisconnected();
    void OnMasterConnected();
    void OnMasterDisconnected();
    void OnLoginRes(TeskResult result);
    void HandleMsgRes(TeskByte& reader);
    void HandleConnectRoomRes(const HostMessageReader::MsgRes& res);
    void HandlePlayerJoin(TeskByte& reader);
    void HandleMatchReady();
    void HandleLoadMatch(TeskByte& reader);
    void HandleStartPlay();
    void HandleStartTurn(TeskByte& reader);
    void HandleSvMoveChess(TeskByte& reader);
    void HandleSvCount(CountingType type);
    void HandleSvEndGame(TeskByte& reader);
    void HandleSyncTime(TeskByte& reader);
    void HandleWaitLeave();
    void HandleMatchCancel();
    void HandleRoomChaCont(TeskByte& reader);
    void HandleChaJoin(TeskByte& reader);
    void HandleChaLeave(TeskByte& reader);
    void HandleRoomChaKick(TeskByte& reader);
    void HandleDrawReq(TeskByte& reader);
    void ProcessRoomLoad();
    void CheckLoadFinOnline();
    void StartOnlineTurn();
    void SendMoveOnline(const ChessMoveData& moveData);
    void ReportEndOnline();
    void PlayerTimeupOnline(ThaiChessPlaySide side);
    void UpdateOnlineClock();
    void UpdateOnlineDuties(int64_t now);
    void StartDelayedWaitPopup(int64_t delayMs, int64_t waitMs);
    void ShowPlayerWaitPopup(const std::string& sid, int64_t waitMs, std::function<void()> onCancel);
    void ClosePlayerWaitPopup();
    void ShowDisconReconPopup();
    void ProcessReconnecting();
    void UpdateRoomPanel();
    void SendPlayError(PlayError kind, const JsonNode* dataNode);
    // Match flows (PlaySceneOffers.cpp, PlaySceneReport.cpp, PlaySceneJoinRequests.cpp).
    void InitReportUi(platform::GameObject& canvas);
    void SubscribeMasterMessages();
    void UnsubscribeMasterMessages();
    void OnMasterMsgReceived(const TeskNetPacket& packet);
    void HandleReqPlayRoomReq(TeskByte& reader);
    void HandleMasterMsgRes(TeskByte& reader);
    void CloseReqPlayRoomPopup();
    bool IsOnline() const { return _playMode == ThaiChessPlayMode::Online; }
    bool IsRoomPlayer() const { return IsOnline() && !_isViewer; }

    static inline PlayScene* _instance = nullptr;

    PlaySceneOptions _options;
    ClientManager* _cliMgr = nullptr;
    std::unique_ptr<ChessMatchSession> _match;
    ChessMatchSession::ListenerId _matchListenerId = 0;
    std::unique_ptr<platform::ClickInputActions> _click;
    platform::ObjectRef<BoardBodyCtrl> _boardBodyCtrl;
    platform::ObjectRef<ChessAIBody> _chessAIBody;
    platform::ObjectRef<ChessBody> _selectChess;
    platform::ObjectRef<ChessMoveTargetBody> _selectedMoveTargetBody;
    platform::ObjectRef<PlayPlayerPanel> _p1Panel;
    platform::ObjectRef<PlayPlayerPanel> _p2Panel;
    platform::ObjectRef<EndGameUI> _endGameUi;
    platform::ObjectRef<SettingsUI> _settingsUi;
    platform::ObjectRef<platform::GameObject> _checkTxt;
    platform::ObjectRef<platform::Button> _settingsBt;
    platform::ObjectRef<platform::Button> _proposeBt;
    platform::ObjectRef<platform::Button> _startCountingBt;
    platform::ObjectRef<platform::Button> _advPlayerDrawBt;
    platform::ObjectRef<platform::Button> _confirmMoveBt;
    platform::ObjectRef<TeskUuiPopup> _popup;
    ProposeDlg _proposeDlg;
    TextLimitTimePanel _noticePanel;

    ThaiChessPlayMode _playMode = ThaiChessPlayMode::None;
    ThaiChessPlaySide _playSide = ThaiChessPlaySide::None;
    ThaiChessPlaySide _viewPlaySide = ThaiChessPlaySide::Player1;
    ThaiChessAIPlayer _aiPlayer = ThaiChessAIPlayer::None;
    JsonNode _matchConfigNode = JsonNode::object();
    bool _isLoadUiFin = false;
    bool _isLoadMatchFin = false;
    bool _isShowAdFin = false;
    bool _isLoadFin = false;
    bool _isLoadBlocked = false;
    bool _isQuit = false;
    bool _isMoving = false;
    bool _isEndShown = false;
    int64_t _checkTxtTime = -1;
    int32_t _shownTimeSec[2] = {-1, -1};
    int32_t _recordedEndCount = 0;
    uint64_t _gameSerial = 0;
    PlayError _lastPlayError = PlayError::None;

    // Online.
    HostClock _hostClock;
    std::vector<uint64_t> _cliSubscriptions;
    platform::ObjectRef<platform::Button> _swapBt;
    platform::ObjectRef<platform::Button> _reconnectBt;
    platform::ObjectRef<platform::Button> _exitBt;
    platform::ObjectRef<platform::Button> _cancelMatchBt;
    platform::ObjectRef<platform::GameObject> _roomPanel;
    platform::ObjectRef<TeskUuiPopup> _playerWaitPopup;
    bool _isViewer = false;
    bool _isWaitPlayer = false;
    bool _isStartPlay = false;
    // START_TURN arrived while the move animation ran: no readiness after it.
    bool _isMoveCompleted = false;
    bool _isLeave = false;
    bool _isKicked = false;
    bool _isKickedShown = false;
    bool _isBlockSendReady = false;
    bool _isDisconPopupShown = false;
    bool _isPlayErrorSent = false;
    bool _isEndSent = false;
    bool _isWaitingForHost = false;
    // The player's move went to the host; nothing more until it comes back.
    bool _isMoveSent = false;
    // QuitScene ran (the scene is being left).
    bool _isSceneLeft = false;
    // The host's reward at the end (a player's).
    double _endPointChange = 0.0;
    int32_t _endCoinChange = 0;
    ThaiChessReady _loadReady = ThaiChessReady::None;
    int64_t _startTurnTimeMs = -1;
    int64_t _turnThinkTimeMs = -1;
    int64_t _prevMatchTimeMs = 0;
    int64_t _reconnectTime = -1;
    int64_t _cancelPlayerWaitTime = -1;
    int64_t _delayedWaitAt = -1;
    int64_t _delayedWaitMs = 0;
    platform::ObjectRef<TeskUuiPopup> _rematchWaitPopup;
    platform::ObjectRef<TeskUuiPopup> _rematchRespPopup;
    platform::ObjectRef<TeskUuiPopup> _drawWaitPopup;
    platform::ObjectRef<TeskUuiPopup> _drawRespPopup;
    int64_t _drawReqAllowTimeMs = -1;
    int64_t _drawWaitEndTimeMs = -1;

    // ---- Chat, the room's members and viewers, kicks (PlaySceneChat.cpp,
    // PlaySceneMembers.cpp) ----
public:
    // The chat panel's send: refused words are shown as refused; offline
    // the line is shown, online it goes to the host (which echoes it).
    void SendChatMsg(const std::string& msgTxt);
    void OnChatTurnOn(bool isTurnOn);
    // Asks the opponent to turn chat on: once per room, room players only.
    void SendChatReq();
    void ShowChatDlg();
    void ShowPlayRoomUi();
    // ROOM_CHA_KICK for a viewer (room players only).
    void SendKick(uint32_t chaId);
    // A viewer of the join record, else the room's first or second member.
    std::optional<ClientRoomChaInfo> GetRoomChaInfo(uint32_t chaId) const;
    ChatPanel& GetChatPanel() { return _chatPanel; }
    ChatDlg& GetChatDlg() { return _chatDlg; }
    PlayRoomUi& GetPlayRoomUi() { return _playRoomUi; }

private:
    void InitChatUi(platform::GameObject& canvas);
    void HandleSvChatMsg(TeskByte& reader);
    void HandleSvChatTurnOn(TeskByte& reader);
    void HandleSvChatReq(TeskByte& reader);
    void AddChatNotice(uint32_t chaId, const std::string& sid);
    // Keys typed into the chat input are text, not developer keys.
    bool IsTypingInChat() const;

    ChatPanel _chatPanel;
    ChatDlg _chatDlg;
    PlayRoomUi _playRoomUi;
    platform::ObjectRef<platform::Button> _chatBt;

    // Match flows: the report dialog, the master's join requests.
    ReportUI _reportUi;
    bool _hasReportUi = false;
    uint64_t _masterMsgSubscription = 0;
    bool _isMasterMsgSubscribed = false;
    platform::ObjectRef<TeskUuiPopup> _reqPlayRoomPopup;
};
