/*
 * Runs a match on screen, on one device, against the computer or online. Awake takes the mode from
 * ClientManager, Start builds the UI and then the match, and CheckLoadFin holds the first turn
 * back until loading is complete. Offline, StartTurn opens a turn, a tap or ChessAIBody leads to
 * MoveToMoveTarget, the session plays the move, and OnMoveCompleted starts the next turn after the
 * animation. Online the move goes to the host instead. _gameSerial, _isMoving and the move count
 * let late callbacks notice that the game has changed.
 */
#include "play/scene/PlayScene.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "client/ClientManager.h"
#include "framework/app/TeskAppInit.h"
#include "framework/lang/TeskLang.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/board/BoardBodyCtrl.h"
#include "play/board/ChessBody.h"
#include "play/board/ChessMoveTargetBody.h"
#include "play/panels/EndGameUI.h"
#include "play/panels/PlayPlayerPanel.h"
#include "play/panels/SettingsUI.h"
#include "play/scene/ChessAIBody.h"
#include "rules/ThaiChessNotation.h"
#include "rules/ThaiChessUtil.h"
#include "ui/audio/AudioManager.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"
#include "ui/window/TeskCamera.h"

using namespace platform;

namespace {

constexpr const char* kMoveSound = "Audio/Click_Standard_02";
constexpr float kReferenceAspect = 16.0f / 9.0f;
constexpr float kReferenceFov = 60.0f;
constexpr Vector3 kP1CameraPos{0.0f, 8.0f, -2.4f};
constexpr Vector3 kP1CameraEuler{76.0f, 0.0f, 0.0f};
// The first player's camera mirrored: z negated and the view turned by 180 degrees.
constexpr Vector3 kP2CameraPos{0.0f, 8.0f, 2.4f};
constexpr Vector3 kP2CameraEuler{76.0f, 180.0f, 0.0f};
// Canvas units (1600 x 900 reference): the player panels left of the board.
constexpr Vector2 kBottomPlayerPanelPos{-620.0f, -200.0f};
constexpr Vector2 kTopPlayerPanelPos{-620.0f, 200.0f};
constexpr float kExitDelaySeconds = 1.5f;

int32_t SideNumber(ThaiChessPlaySide side) {
    return static_cast<int32_t>(side);
}

// Ends without a text of their own, including an error, share the general play error.
const char* EndSid(ThaiChessEnd end) {
    switch (end) {
        case ThaiChessEnd::Checkmate:
            return "SID_CHECKMATE";
        case ThaiChessEnd::Stalemate:
            return "SID_STALEMATE";
        case ThaiChessEnd::HonorDrawReach:
            return "SID_DRAW_COUNT_REACH";
        case ThaiChessEnd::Timeup:
            return "SID_PYER_TIMEUP";
        case ThaiChessEnd::DrawAgree:
            return "SID_DRAW_AGREE";
        case ThaiChessEnd::Concede:
            return "SID_PYER_CONCEDE";
        case ThaiChessEnd::Leave:
            return "SID_PYER_LEAVE";
        case ThaiChessEnd::AdvPlayerDraw:
            return "SID_DRAW_ADV_PYER";
        case ThaiChessEnd::RepeatExceed:
            return "SID_POS_REPEAT_THREE_TIME";
        default:
            return "SID_PLAY_ERROR";
    }
}

// Accepts the minutes as a whole number or as decimal text. The text must be a number to its last
// character: "15" gives 15, while "15m" gives 0 because parsing stops at the "m". LoadMatch treats
// 0 as not given.
int32_t ReadMinutes(const JsonNode& config) {
    const JsonNode* value = config.is_object() ? TeskJson::Find(config, "thinkTimeMinute") : nullptr;
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<int32_t>();
    if (!value->is_string()) return 0;
    const std::string text = value->get<std::string>();
    int32_t minutes = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), minutes);
    return ec == std::errc() && ptr == text.data() + text.size() ? minutes : 0;
}

}  // namespace

// ---- Start-up ----

void PlayScene::Awake() {
    // A second scene object removes itself. Destroying may not take effect at once, so Start,
    // Update and OnDestroy also compare _instance and leave the first scene's state alone.
    if (_instance && _instance != this) {
        GetGameObject().Destroy();
        return;
    }
    _instance = this;
    Engine& engine = GetEngine();
    ClientManager& cliMgr = ClientManager::EnsureCreated(engine, _options.managerOptions);
    _cliMgr = &cliMgr;
    // Both entry steps can write to the manager, so they must come before its play mode is read
    // below.
    ApplyDeveloperEntry(cliMgr);
    ApplyOnlineEntry(cliMgr);
    _playMode = cliMgr._playMode;
    if (IsOnline()) {
        const ClientJoinRoomInfo& join = cliMgr._joinRoomInfo;
        _isViewer = join._rchaType == RoomChaType::Viewer;
        // Stays false without room info; otherwise it is true for a room that was not made by
        // matching.
        _isWaitPlayer = join._roomInfo && !join._roomInfo->_isMatch;
    }

    // Mouse and touch both end in OnTap. It runs on release and reads the position at that moment,
    // so the point where the finger lifts counts, not where it landed.
    _click = std::make_unique<ClickInputActions>(engine.GetInput());
    _click->MouseLeftPress().OnReleased().Add(
        [this](InputAction&) { OnTap(_click->MousePosition().ReadVector2()); });
    _click->TouchPress().OnReleased().Add(
        [this](InputAction&) { OnTap(_click->TouchPosition().ReadVector2()); });
    _click->Enable();

    GameObject* boardObject = engine.FindObject("Board");
    if (!boardObject) boardObject = &engine.CreateObject("Board");
    _boardBodyCtrl = &boardObject->AddComponent<BoardBodyCtrl>();
}

void PlayScene::ApplyDeveloperEntry(ClientManager& cliMgr) {
    // Without a developer mode the manager keeps what the previous scene put there.
    if (_options.mode == ThaiChessPlayMode::None) return;
    cliMgr._playMode = _options.mode;
    FindInfo& find = cliMgr._reqRoomInfo._findInfo;
    find._playSide = _options.side;
    find._thinkTimeMinute = _options.minutes;
    // Runs after the side and minutes are set, because it is handed neither.
    cliMgr.CalcLocalFindInfo();
    _aiPlayer = _options.aiPlayer;
}

void PlayScene::OnDestroy() {
    // A duplicate that destroyed itself in Awake owns none of this and must not clear _instance.
    if (_instance != this) return;
    // The listener holds a plain pointer to this scene, so it must not outlast it. QuitScene sets
    // the id to 0 when it has already removed it.
    if (_match && _matchListenerId) _match->RemoveListener(_matchListenerId);
    UnsubscribeClientEvents();
    if (ChessAIBody* ai = _chessAIBody.Get()) ai->Cancel();
    if (_click) _click->Disable();
    _click.reset();
    _instance = nullptr;
}

void PlayScene::Start() {
    if (_instance != this) return;
    GameObject* canvas = GetEngine().FindObject(PopupManager::kCanvasName);
    // The UI is built before the match, because loading a match already fills the player panels
    // and may show the notice.
    if (canvas) InitUi(*canvas);
    SubscribeClientEvents();
    if (IsOnline()) {
        if (canvas) InitOnlineUi(*canvas);
        StartOnline();
        return;
    }
    InitScene();
}

// Each part is looked up by name and left out when the canvas lacks it. The code that uses these
// references later checks them for null, so a reduced canvas still plays.
void PlayScene::InitUi(GameObject& canvas) {
    Transform& tf = canvas.GetTransform();
    if (GameObject* check = canvas.Find("PlayUI/CheckTxt")) {
        TeskUui::InitText(check->GetTransform(), "", "");
        _checkTxt = check;
        TeskUui::InitText(tf, "PlayUI/CheckTxt", "SID_CHECK");
        check->SetActive(false);
    }
    _noticePanel.Init(canvas, "PlayUI/NoticePanel");
    if (GameObject* wait = canvas.Find("WaitPlayerPanel")) {
        TeskUui::InitText(tf, "WaitPlayerPanel/Text", "SID_WAIT_PYER");
        wait->SetActive(false);
    }
    _settingsBt = TeskUui::InitButton(
        tf, "SettingsBt", [this] { ShowSettings(); }, "SID_SETTINGS");
    _proposeBt = TeskUui::InitButton(
        tf, "ProposeBt", [this] { ShowProposeDlg(); }, "SID_PROPOSE");
    _startCountingBt = TeskUui::InitButton(
        tf, "StartCountingBt", [this] { OnStartCounting(); }, "SID_START_COUNTING");
    _advPlayerDrawBt = TeskUui::InitButton(
        tf, "AdvPlayerDrawBt", [this] { OnAdvPlayerDraw(); }, "SID_DRAW");
    _confirmMoveBt = TeskUui::InitButton(
        tf, "ConfirmMoveBt", [this] { OnConfirmMove(); }, "SID_CONFIRM_MOVE");
    // Hidden in every mode at this point; InitOnlineUi runs afterwards and can show what it needs.
    for (const char* hidden : {"SwapBt", "ChatBt", "ReconnectBt", "ExitBt", "CancelMatchBt",
                               "PlayUI/RoomPanel", "PlayUI/ChatPanel"}) {
        if (GameObject* object = canvas.Find(hidden)) object->SetActive(false);
    }
    ShowButton(_startCountingBt, false);
    ShowButton(_advPlayerDrawBt, false);
    ShowButton(_confirmMoveBt, false);
    if (GameObject* panel = canvas.Find("PlayUI/P1Panel")) _p1Panel = &panel->AddComponent<PlayPlayerPanel>();
    if (GameObject* panel = canvas.Find("PlayUI/P2Panel")) _p2Panel = &panel->AddComponent<PlayPlayerPanel>();
    if (GameObject* endGame = canvas.Find("EndGame")) {
        auto& ui = endGame->AddComponent<EndGameUI>();
        EndGameUI::Actions actions;
        actions.onHome = [this] { QuitScene(); };
        actions.onRematch = [this] { OnRematch(); };
        actions.onReport = [this] { OnReport(); };
        ui.Init(std::move(actions), true);
        // Offline there is neither a rematch nor a report. EndGame turns them on for online
        // players.
        ui.ShowRematchAndReport(false);
        _endGameUi = &ui;
    }
    if (GameObject* propose = canvas.Find("ProposeDlg")) {
        _proposeDlg.Attach(*propose);
        _proposeDlg.Init([this] { SendDrawReq(); }, [this] { SendConcede(); });
    }
    if (GameObject* settings = canvas.Find("SettingsUI"); settings && _cliMgr) {
        auto& ui = settings->AddComponent<SettingsUI>();
        SettingsUI::Actions actions;
        // Closing the settings drops the picked piece and a move waiting for confirmation, so a
        // changed confirm-move option applies from the next pick.
        actions.onClose = [this] { DeselectChess(); };
        // The form outside the lobby, without language, logout and help. It edits the manager's
        // own settings, so graphics and frame rate changes apply at once.
        ui.Init(_cliMgr->_settingsData, false, false, std::move(actions));
        _settingsUi = &ui;
    }
    InitChatUi(canvas);
}

// The black fade and the loading screen, with the music; the UI counts as
// loaded once the fade is over.
void PlayScene::StartLoadingScreen() {
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->ShowBlackFade([this] {
            _isLoadUiFin = true;
            CheckLoadFin();
        });
        popups->ShowBlockScreen(Tr("SID_LOADING"), false);
    } else {
        // With no fade to report back, the flag is set here; otherwise CheckLoadFin would hold the
        // match back for good.
        _isLoadUiFin = true;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBgm();
}

// Starts a match without a host. It builds the session, ties the board and the AI to it, and then
// describes both players in a load node of the form LoadMatch reads, so this start shares the
// loading code.
void PlayScene::InitScene() {
    StartLoadingScreen();
    // There is no ad to wait for on this path.
    _isShowAdFin = true;
    if (_playMode == ThaiChessPlayMode::None) _playMode = ThaiChessPlayMode::Local;

    ClientManager& cliMgr = *_cliMgr;
    const FindInfo& find = cliMgr._reqRoomInfo._findInfo;
    // With no side asked for, the local player takes Player1; the keys below follow the same rule.
    _playSide = find._playSide == ThaiChessPlaySide::None ? ThaiChessPlaySide::Player1 : find._playSide;
    ChessMatchPolicy policy = _playMode == ThaiChessPlayMode::AI
                                  ? ChessMatchPolicy::AgainstComputer(_playSide)
                                  : ChessMatchPolicy::OneDevice();
    policy.SetAIPlayer(_aiPlayer);
    // AppTimeMs makes the same choice offline, so a clock given in the options drives the match
    // and the timed texts together.
    const ChessMatchClock& clock = _options.clock ? *_options.clock : ChessSteadyClock::Instance();
    _match = std::make_unique<ChessMatchSession>(policy, clock);
    // Registered before LoadMatch, so an end raised by the session from then on reaches the scene.
    _matchListenerId = _match->AddListener([this](const ChessMatchEvent& event) { OnMatchEvent(event); });
    // The board, and the AI below, are initialised with this session's controller. Replacing
    // _match would require both Init calls again.
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) board->Init(_match->GetCtrl());

    GameObject& aiObject = GetEngine().CreateObject("AI", &GetGameObject());
    _chessAIBody = &aiObject.AddComponent<ChessAIBody>();
    _chessAIBody->Init(*this, _match->GetCtrl());

    JsonNode config = JsonNode::object();
    // Written as text, which ReadMinutes parses back.
    config["thinkTimeMinute"] = std::to_string(find._thinkTimeMinute);
    ClientPlayerData player = cliMgr._playerData;
    if (player._name.empty()) player._name = Tr("SID_PLAYER") + " " + std::to_string(SideNumber(_playSide));
    const bool isP1 =
        find._playSide == ThaiChessPlaySide::None || find._playSide == ThaiChessPlaySide::Player1;
    // A player who asked for Player2 is stored under "p2" and the opponent under "p1".
    const std::string playerKey = isP1 ? "p1" : "p2";
    const std::string otherKey = isP1 ? "p2" : "p1";
    config[playerKey] = cliMgr.CreatePlayerMatchConfigNode(player, playerKey, &cliMgr._playerData._chaItemDic,
                                                           &cliMgr._reqRoomInfo._useItems);
    ClientPlayerData opponent;
    const ThaiChessPlaySide otherSide = ThaiChessUtil::GetFoePlaySide(_playSide);
    // Against the computer the opponent has a fixed name. On one device it is numbered by its
    // side, so a nameless pair reads as player 1 and player 2.
    opponent._name = _playMode == ThaiChessPlayMode::AI
                         ? Tr("SID_COM_EASY")
                         : Tr("SID_PLAYER") + " " + std::to_string(SideNumber(otherSide));
    config[otherKey] = cliMgr.CreatePlayerMatchConfigNode(opponent, otherKey, nullptr, nullptr);
    JsonNode loadNode = JsonNode::object();
    loadNode["matchConfig"] = std::move(config);
    LoadMatch(loadNode);
}

// Loads a saved or a new game, works out the local side, sets up the board and marks the match as
// loaded. The node needs a "matchConfig" with objects "p1" and "p2"; "game" is optional and, when
// present, resumes that position.
void PlayScene::LoadMatch(const std::optional<JsonNode>& loadNode) {
    // Each failure returns before _isLoadMatchFin is set below, so this call does not let a turn
    // begin.
    auto fail = [this, &loadNode](const std::string& reason) {
        TeskLog::Log(LogLevel::Error, "[LoadMatch]\t" + reason);
        ReportPlayError(PlayError::LoadMatch, loadNode ? *loadNode : JsonNode::object());
    };
    if (!loadNode || !loadNode->is_object()) return fail("no load node");
    if (_cliMgr) _cliMgr->LoadAutoShowAd();
    const JsonNode* config = TeskJson::Find(*loadNode, "matchConfig");
    // A missing config becomes an empty object, so the lookups below work and the check of p1 and
    // p2 reports it.
    _matchConfigNode = config && config->is_object() ? *config : JsonNode::object();
    // Online the host keeps the clock: the scene's session is never timed.
    const bool isTimed = !IsOnline();
    if (const JsonNode* game = TeskJson::Find(*loadNode, "game")) {
        std::string reason;
        if (!_match->LoadGame(*game, reason, isTimed)) return fail("the game was refused: " + reason);
    } else {
        // Held in 64 bits so that the product below cannot overflow before it is clamped: 10
        // minutes give 600000 ms, while 40000 minutes give 2400000000, more than 32 signed bits
        // hold.
        int64_t minutes = ReadMinutes(_matchConfigNode);
        if (minutes <= 0) minutes = DEF_THINK_TIME_MINUTE;
        _match->NewGame(TeskNetNumber::Clamp<int32_t>(minutes * 60000), isTimed);
    }
    const JsonNode* p1 = TeskJson::Find(_matchConfigNode, "p1");
    const JsonNode* p2 = TeskJson::Find(_matchConfigNode, "p2");
    if (!p1 || !p1->is_object() || !p2 || !p2->is_object()) return fail("p1 or p2 missing");
    // A viewer has no side of its own; Player1 stands in for the code that needs one.
    if (_isViewer) {
        _playSide = ThaiChessPlaySide::Player1;
    } else if (_playSide == ThaiChessPlaySide::None && _cliMgr) {
        // By the player's id first: two players may carry the same name.
        const uint32_t id = _cliMgr->_playerData._id;
        auto hasId = [id](const JsonNode& side) {
            const JsonNode* value = TeskJson::Find(side, "id");
            // Id 0 counts as no id. Without that check, two players lacking an id would both
            // match.
            return id != 0 && value && value->is_number_unsigned() && value->get<uint64_t>() == id;
        };
        // The name is tried after both ids have failed, Player1 first. If nothing matches, the
        // side stays None.
        const std::string& name = _cliMgr->_playerData._name;
        if (hasId(*p1))
            _playSide = ThaiChessPlaySide::Player1;
        else if (hasId(*p2))
            _playSide = ThaiChessPlaySide::Player2;
        else if (TeskJson::GetString(*p1, "name", "") == name)
            _playSide = ThaiChessPlaySide::Player1;
        else if (TeskJson::GetString(*p2, "name", "") == name)
            _playSide = ThaiChessPlaySide::Player2;
    }
    bool isPyerChessChanged = false;
    // Comes after the side is settled, because the board is told which side is the local player's.
    // It also reports through the last argument whether to show the notice below.
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) {
        board->LoadMatchConfig(_matchConfigNode, _cliMgr ? _cliMgr->_defMatchConfig : JsonNode::object(),
                               _cliMgr ? _cliMgr->_itemDic : ItemDic{}, _playSide, isPyerChessChanged);
    }
    if (isPyerChessChanged)
        _noticePanel.Show(AppTimeMs() + CHESS_CHANGED_NOTICE_MS,
                          Tr("SID_CHESS_CHNG") + "\r\n" + Tr("SID_CHESS_CHNG_DESC"));
    // Builds the board and panels from the config just loaded, so it cannot run earlier.
    GameInit();
    if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
    _isLoadMatchFin = true;
    CheckLoadFin();
}

void PlayScene::GameInit() {
    // A new serial makes callbacks of the previous game stale: OnMoveCompleted and
    // IsComputerMoveStillDue both compare it and do nothing on a mismatch.
    ++_gameSerial;
    _isEndShown = false;
    _isMoving = false;
    BoardBodyCtrl* board = _boardBodyCtrl.Get();
    if (board) {
        board->LoadBoard(_playSide);
        board->LoadMoveTargets(_playSide);
        board->CreateChessBodys();
    }
    for (ThaiChessPlaySide side : {ThaiChessPlaySide::Player1, ThaiChessPlaySide::Player2}) {
        PlayPlayerPanel* panel = GetPlayerPanel(side);
        const ClientPlayPlayerData* data = board ? board->GetClientPlayPlayerData(side) : nullptr;
        // Either can be missing: the panel when the canvas lacks it, the data when there is no
        // board or no entry for the side.
        if (!panel || !data) continue;
        if (GameObject* canvas = GetEngine().FindObject(PopupManager::kCanvasName))
            panel->Init(*data, *canvas, _cliMgr && _cliMgr->_isOfflineMode);
        panel->SetTime(_match->GetRemainingMs(side));
    }
    // -1 matches no clock reading of zero or more, so the next update draws both clocks.
    _shownTimeSec[0] = _shownTimeSec[1] = -1;
    // A viewer keeps the side it watched from; a player sees its own side.
    const ThaiChessPlaySide viewSide =
        _cliMgr ? _cliMgr->_joinRoomInfo._viewPlaySide : ThaiChessPlaySide::None;
    // Places the camera and the panels, so it follows the setup of the panels above.
    SetViewPlaySide(_isViewer && viewSide != ThaiChessPlaySide::None ? viewSide : _playSide);
    if (board) {
        // A resumed game already has a last move, and its marks are restored. A new game has none
        // and shows nothing.
        if (const ChessMoveData* last = _match->GetCtrl()._board.GetLastMoveData())
            board->UpdateLastMove(*last);
        board->ShowLastMove(GetMoveCount() > 0);
        // No piece can be picked until StartTurn enables those of the side to move.
        board->EnableChessCollider(false);
    }
}

// Called whenever a loading step finishes, in whatever order they do. The call that finds the last
// condition met goes on, and _isLoadFin keeps later calls from starting the turn twice.
void PlayScene::CheckLoadFin() {
    if (!_isLoadUiFin || !_isLoadMatchFin || !_isShowAdFin || _isLoadBlocked || _isLoadFin) return;
    _isLoadFin = true;
    // Checked after _isLoadFin is set: loading counts as finished, but a scene being left starts
    // no turn.
    if (_isQuit) return;
    if (IsOnline()) {
        CheckLoadFinOnline();
        return;
    }
    StartTurn();
}

// ---- The turn ----

size_t PlayScene::GetMoveCount() const {
    // The history also holds actions that are not moves. After two moves and one other action the
    // count is 2.
    if (!_match) return 0;
    size_t count = 0;
    for (const auto& action : _match->GetCtrl()._data._board._histActionDatas) {
        if (action && action->_type == ChessActionType::Move) ++count;
    }
    return count;
}

// True when a person at this device may act now. A turn that has not started and a move still
// being animated both rule it out, which is what stops taps between turns.
bool PlayScene::IsHumanTurn() const {
    if (!_match || !_match->IsTurnStarted() || _isMoving) return false;
    // On one device both sides are played here, so whose turn it is does not matter.
    if (_playMode == ThaiChessPlayMode::Local) return true;
    // A viewer may not act, nor a player whose sent move is still out or who is leaving.
    if (IsOnline() && (_isViewer || _isMoveSent || _isQuit)) return false;
    return _match->GetTurnPlaySide() == _playSide && !_match->IsComputerTurn();
}

// Asked after the computer's delay. A reloaded or rebuilt game changes the serial, and a turn that
// moved on changes the side or the move count; either makes the waiting move void. The comparison
// is against the values taken when the move was chosen.
bool PlayScene::IsComputerMoveStillDue(uint64_t gameSerial, ThaiChessPlaySide side, size_t moveCount) const {
    return _instance == this && !_isQuit && _match && gameSerial == _gameSerial && !_match->IsOver() &&
           _match->IsTurnStarted() && _match->GetTurnPlaySide() == side && GetMoveCount() == moveCount &&
           !_isMoving;
}

// Opens the turn in the session, then brings the display in line with it: marks, clocks, check,
// colliders and buttons. Last, it lets the computer move if the turn is its own.
void PlayScene::StartTurn() {
    if (!_match || _isQuit) return;
    // Starting a turn can itself end the game, so IsOver is examined before a false result is
    // treated as an error.
    const bool isStarted = _match->StartTurn();
    if (_match->IsOver() && IsOnline()) {
        // The host decides the end: a player reports what it found.
        if (_match->GetCtrl()._data._end == ThaiChessEnd::Error) {
            ReportPlayError(PlayError::StartTurn);
        } else {
            DeselectChess();
            if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) board->EnableChessCollider(false);
            ReportEndOnline();
        }
        return;
    }
    if (_match->IsOver()) {
        // Ended at this turn start (the event showed it), or arrived ended:
        // then it is shown, but its result was recorded where it ended.
        if (!_isEndShown) EndGame(false);
        return;
    }
    // Neither over nor started: the session refused the turn, which is a play error.
    if (!isStarted) {
        ReportPlayError(PlayError::StartTurn);
        return;
    }
    if (IsOnline()) StartOnlineTurn();
    const ThaiChessPlaySide side = _match->GetTurnPlaySide();
    BoardBodyCtrl* board = _boardBodyCtrl.Get();
    // MoveToMoveTarget hid the marks of the last move; they return with the new turn.
    if (board && GetMoveCount() > 0) board->ShowLastMove(true);
    if (PlayPlayerPanel* panel = GetPlayerPanel(ThaiChessPlaySide::Player1))
        panel->SetIsPlayTurn(side == ThaiChessPlaySide::Player1);
    if (PlayPlayerPanel* panel = GetPlayerPanel(ThaiChessPlaySide::Player2))
        panel->SetIsPlayTurn(side == ThaiChessPlaySide::Player2);
    // Forced, because the clock can change without its shown second changing.
    UpdateClockUi(true);
    UpdateDrawCountUi();

    const ChessPlayerData* sideData = _match->GetCtrl()._board.GetChessPlayerData(side);
    const bool isCheck = sideData && sideData->_isKingCheck;
    // Both panels are set, so the side that has just escaped a check loses its sign.
    for (ThaiChessPlaySide each : {ThaiChessPlaySide::Player1, ThaiChessPlaySide::Player2}) {
        if (PlayPlayerPanel* panel = GetPlayerPanel(each)) panel->ShowChecked(each == side && isCheck);
    }
    if (isCheck) {
        if (GameObject* check = _checkTxt.Get()) check->SetActive(true);
        // Update hides the text once this time has passed.
        _checkTxtTime = AppTimeMs() + CHECK_TEXT_MS;
    }

    DeselectChess();
    const bool isHuman = IsHumanTurn();
    int32_t limit0 = 0;
    int32_t start0 = 0;
    if (board) {
        // Taps find pieces by their colliders, so just the side to move can be picked, and only
        // when a person plays it. The computer selects without a ray and needs no collider.
        board->EnableChessColliderByPlayer(side, isHuman);
        board->EnableChessColliderByPlayer(ThaiChessUtil::GetFoePlaySide(side), false);
    }
    const ChessGameData& data = _match->GetCtrl()._data;
    // The cancel button gives way on a turn that may offer the draw or the counting button.
    if (IsOnline() && isHuman &&
        ((data.IsCounting() && data._countingPlaySide != side) ||
         _match->GetAllowedCount(limit0, start0) != CountingType::None))
        ShowButton(_cancelMatchBt, false);
    // The draw is offered to the side that is not counting, while its opponent counts.
    ShowButton(_advPlayerDrawBt, isHuman && data.IsCounting() && data._countingPlaySide != side);
    // Filled in by GetAllowedCount; here the kind of count it returns is what decides.
    int32_t limit = 0;
    int32_t startNumber = 0;
    ShowButton(_startCountingBt,
               isHuman && _match->GetAllowedCount(limit, startNumber) != CountingType::None);

    // The computer starts a count as soon as one is allowed, and does so before its move, while
    // the turn is still its own.
    if (_match->IsComputerTurn()) {
        if (_match->GetAllowedCount(limit, startNumber) != CountingType::None &&
            _match->StartCount(side) == ChessMatchRefusal::None) {
            UpdateDrawCountUi();
        }
        // Returns at once. The move arrives later through MoveToMoveTarget.
        if (ChessAIBody* ai = _chessAIBody.Get()) ai->MoveChess();
    }
}

// Redraws a clock when its whole second changes: going from 59400 to 59100 ms stays at 59 and is
// skipped, while 58900 gives 58 and is drawn. isForce draws regardless.
void PlayScene::UpdateClockUi(bool isForce) {
    if (!_match) return;
    for (ThaiChessPlaySide side : {ThaiChessPlaySide::Player1, ThaiChessPlaySide::Player2}) {
        // Online the session is not timed, so the side to move takes its time from
        // _turnThinkTimeMs. The other side, or a negative value, falls back to what the session
        // holds.
        const bool isOnlineClock = IsOnline() && _turnThinkTimeMs >= 0 && side == _match->GetTurnPlaySide();
        const int32_t remaining =
            isOnlineClock ? TeskNetNumber::Clamp<int32_t>(TeskNetNumber::ShownRemainingMs(_turnThinkTimeMs))
                          : _match->GetRemainingMs(side);
        const int32_t seconds = remaining / 1000;
        int32_t& shown = _shownTimeSec[side == ThaiChessPlaySide::Player1 ? 0 : 1];
        if (!isForce && shown == seconds) continue;
        shown = seconds;
        if (PlayPlayerPanel* panel = GetPlayerPanel(side)) panel->SetTime(remaining);
    }
}

void PlayScene::UpdateDrawCountUi() {
    if (!_match) return;
    const ChessGameData& data = _match->GetCtrl()._data;
    // After a checkmate the counts stay as they were last shown.
    if (data._end == ThaiChessEnd::Checkmate) return;
    for (ThaiChessPlaySide side : {ThaiChessPlaySide::Player1, ThaiChessPlaySide::Player2}) {
        PlayPlayerPanel* panel = GetPlayerPanel(side);
        if (!panel) continue;
        const bool isCounting = data.IsCounting() && data._countingPlaySide == side;
        // At most one side counts, so the other panel's count is hidden in the same pass.
        panel->ShowCount(isCounting);
        if (isCounting) panel->SetCountText(data._countingNum, data._countingCount);
    }
}

// ---- Selecting and moving ----

void PlayScene::OnTap(const Vector2& screenPoint) {
    // Taps before the loading is complete or while leaving have no effect.
    if (!_isLoadFin || _isQuit) return;
    Engine& engine = GetEngine();
    // A tap on a button must not also pick the piece behind it.
    if (EventSystem* events = EventSystem::Find(engine); events && events->IsPointerOverControl(screenPoint))
        return;
    Camera* camera = engine.GetMainCamera();
    // The camera may cover just a part of the window; a tap beside its picture has no square to
    // hit.
    if (!camera || !camera->GetPixelRect().Contains(screenPoint)) return;
    // The nearest collider decides, and StartTurn and DeselectChess control which ones are
    // enabled. A tap that hits nothing keeps the current selection.
    const auto hit = engine.GetPhysics().Raycast(camera->ScreenPointToRay(screenPoint));
    if (!hit) return;
    GameObject& object = hit->collider->GetGameObject();
    if (auto* body = object.GetComponent<ChessBody>()) {
        SelectChess(body, false);
    } else if (auto* target = object.GetComponent<ChessMoveTargetBody>()) {
        SelectMoveTargetBody(*target);
    }
}

// The reverse of a tap: where on the screen a square's centre is seen. Empty for a square off the
// board or one the camera does not show.
std::optional<Vector2> PlayScene::SquareScreenPoint(int32_t x, int32_t y) const {
    Camera* camera = GetEngine().GetMainCamera();
    if (!camera || !BoardBodyCtrl::IsOnBoard(x, y)) return std::nullopt;
    const Vector3 point = camera->WorldToScreenPoint(BoardBodyCtrl::SquarePosition(x, y));
    const Vector2 screen{point.x, point.y};
    // A point with z at or below 0 is not in front of the camera, and its x and y would be
    // meaningless.
    if (point.z <= 0 || !camera->GetPixelRect().Contains(screen)) return std::nullopt;
    return screen;
}

// True means that a tap was sent, not that it selected or moved something; OnTap may still ignore
// it.
bool PlayScene::TapSquare(const std::string& squareText) {
    const auto square = ThaiChessNotation::ParseSquare(squareText);
    if (!square) return false;
    const auto point = SquareScreenPoint(square->_x, square->_y);
    if (!point) return false;
    OnTap(*point);
    return true;
}

// Picks a piece and shows where it can go. The computer passes isAI to skip the check for a
// person's turn, but its piece must still belong to the side to move.
void PlayScene::SelectChess(ChessBody* chess, bool isAI) {
    if (!chess || !chess->GetChessData() || !_match || !_match->IsTurnStarted()) return;
    if (!isAI && !IsHumanTurn()) return;
    const ChessData& chessData = *chess->GetChessData();
    if (chessData._playSide != _match->GetTurnPlaySide()) return;
    // Clears the previous pick first, along with its targets and a waiting confirmation.
    DeselectChess();
    _selectChess = chess;
    chess->Select();
    std::vector<const ChessMoveData*> moves;
    // The session already holds the legal moves of this turn, so picking filters them by piece id.
    // A piece without moves is still selected and gets an empty list.
    for (const ChessMoveData& move : _match->GetCtrl()._movableDatas) {
        if (move._chessData && move._chessData->_id == chessData._id) moves.push_back(&move);
    }
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) board->DisplayMoveable(moves);
    if (!isAI) {
        if (AudioManager* audio = AudioManager::Instance()) audio->SfxMenuClick();
    }
}

// Also used when nothing is selected, so each step checks its reference first.
void PlayScene::DeselectChess() {
    if (ChessBody* selected = _selectChess.Get()) selected->Deselect();
    _selectChess.Reset();
    if (ChessMoveTargetBody* target = _selectedMoveTargetBody.Get()) target->Deselect();
    _selectedMoveTargetBody.Reset();
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) board->EnableMoveTargets(false);
    // Nothing is left to confirm.
    ShowButton(_confirmMoveBt, false);
}

// Without confirmation the move is made at once. With it, the target is marked and the move waits
// for the confirm button; choosing another target merely changes the mark.
void PlayScene::SelectMoveTargetBody(ChessMoveTargetBody& target) {
    if (!IsHumanTurn()) return;
    const bool isConfirmMove = _cliMgr && _cliMgr->_settingsData._isConfirmMove;
    if (!isConfirmMove) {
        MoveToMoveTarget(target.GetX(), target.GetY(), false);
        return;
    }
    if (ChessMoveTargetBody* previous = _selectedMoveTargetBody.Get()) previous->Deselect();
    _selectedMoveTargetBody = &target;
    target.Select();
    ShowButton(_confirmMoveBt, true);
}

void PlayScene::OnConfirmMove() {
    ChessMoveTargetBody* target = _selectedMoveTargetBody.Get();
    ShowButton(_confirmMoveBt, false);
    // The selection may have been dropped since the button appeared; then there is nothing to
    // play.
    if (!target) return;
    MoveToMoveTarget(target->GetX(), target->GetY(), false);
}

// The common path for moves by a person and by the computer. It expects the piece to be selected
// already and takes just the target square. Offline the session judges the move; online it is sent
// to the host and the board waits.
void PlayScene::MoveToMoveTarget(int32_t x, int32_t y, bool isAi) {
    if (!_match) return;
    if (!isAi && !IsHumanTurn()) return;
    ChessBody* selected = _selectChess.Get();
    if (!selected || !selected->GetChessData()) {
        TeskLog::Log(LogLevel::Error, "MoveToMoveTarget error");
        if (PopupManager* popups = PopupManager::Instance()) {
            PopupManager::DestroyPopup(_popup);
            _popup = popups->ShowOkPopup(Tr("SID_FAIL"), Tr("SID_MOVE_TO_TARGET_FAIL"));
        }
        return;
    }
    // Side and piece id are read before the move, which changes the selection and may pass the
    // turn on.
    const ThaiChessPlaySide side = _match->GetTurnPlaySide();
    const uint32_t chessId = selected->GetChessData()->_id;
    BoardBodyCtrl* board = _boardBodyCtrl.Get();
    if (board) {
        // Targets, pieces and buttons are locked before the move is made, so a quick second tap
        // cannot start another.
        board->EnableMoveTargets(false);
        board->ShowLastMove(false);
        board->EnableChessColliderByPlayer(side, false);
    }
    ShowButton(_startCountingBt, false);
    ShowButton(_advPlayerDrawBt, false);
    if (IsOnline()) {
        // Nothing is played here: the host relays the move back.
        const ChessMoveData* found = _match->GetCtrl().GetMoveData(chessId, x, y);
        // The square is not a legal target for this piece, so nothing is sent and the mismatch is
        // reported.
        if (!found) {
            JsonNode detail = JsonNode::object();
            detail["move"] = "";
            ReportPlayError(PlayError::Move, detail);
            return;
        }
        DeselectChess();
        SendMoveOnline(*found);
        return;
    }
    const ChessMatchRefusal refusal = _match->Move(side, chessId, x, y);
    if (refusal == ChessMatchRefusal::None) {
        // The board's record of the move is animated, not the request, because it describes what
        // was really played.
        if (const ChessMoveData* played = _match->GetCtrl()._board.GetLastMoveData()) MoveChess(*played);
        return;
    }
    // The game or the time ended before the move was made. That is an ordinary race, not a play
    // error.
    if (refusal == ChessMatchRefusal::GameOver || refusal == ChessMatchRefusal::TimeUp) return;
    TeskLog::Log(LogLevel::Error, "[Move]\trefused: " + std::string(ChessMatchRefusalName(refusal)));
    JsonNode detail = JsonNode::object();
    detail["move"] = "";
    ReportPlayError(PlayError::Move, detail);
}

// Shows a move the session has already played. No new turn begins until the animation reports back
// to OnMoveCompleted.
void PlayScene::MoveChess(const ChessMoveData& moveData) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySfx(kMoveSound);
    // Finishes the piece's selection effect at once, so that the move does not start in the middle
    // of it.
    if (ChessBody* selected = _selectChess.Get()) selected->CompleteAllTween();
    // Dropped before DeselectChess, which would otherwise call Deselect on the piece that is about
    // to move.
    _selectChess.Reset();
    DeselectChess();
    // Set before the animation starts, because OnMoveCompleted ignores a call that finds it false.
    _isMoving = true;
    const uint64_t serial = _gameSerial;
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) {
        // The serial travels with the callback, so an animation of an earlier game cannot end a
        // move of the present one.
        board->AnimateMove(moveData, [this, serial] { OnMoveCompleted(serial); });
    } else {
        // Without a board nothing is animated, and the turn goes on directly.
        OnMoveCompleted(serial);
    }
}

void PlayScene::OnMoveCompleted(uint64_t gameSerial) {
    if (gameSerial != _gameSerial || !_isMoving) return;
    _isMoving = false;
    if (IsOnline()) {
        // Once per move, and not when the next turn has already begun.
        if (_isMoveCompleted) return;
        // The host is told once per move that the board is ready; the next turn does not start
        // from here.
        _isMoveCompleted = true;
        SendPlayerReady(ThaiChessReady::MoveChess);
        return;
    }
    StartTurn();
}

ChessBody* PlayScene::GetChessBody(uint32_t chessId) const {
    const BoardBodyCtrl* board = _boardBodyCtrl.Get();
    return board ? board->GetChessBody(chessId) : nullptr;
}

PlayPlayerPanel* PlayScene::GetPlayerPanel(ThaiChessPlaySide side) const {
    if (side == ThaiChessPlaySide::Player1) return _p1Panel.Get();
    if (side == ThaiChessPlaySide::Player2) return _p2Panel.Get();
    return nullptr;
}

// ---- Counting, draws, concession ----

void PlayScene::OnStartCounting() {
    // Offers to start a count. The work is in `start`, which runs directly or after the question.
    if (!_match || !IsHumanTurn()) return;
    auto start = [this] {
        // Checked again, since the turn may have ended while the question was open.
        if (!_match || !IsHumanTurn()) return;
        const ThaiChessPlaySide side = _match->GetTurnPlaySide();
        if (IsOnline()) {
            // The host starts the count for both players (SV_*_COUNT).
            int32_t limit = 0;
            int32_t startNumber = 0;
            // The kind of count decides between the piece and the board message; limit and start
            // number are sent as the session worked them out.
            const CountingType type = _match->GetAllowedCount(limit, startNumber);
            if (type != CountingType::None)
                SendHost(HostMessageWriter::Count(
                    type == CountingType::Piece ? TCHMsgId::CL_PIECE_COUNT : TCHMsgId::CL_BOARD_COUNT, limit,
                    startNumber));
            ShowButton(_startCountingBt, false);
            return;
        }
        if (_match->StartCount(side) == ChessMatchRefusal::None) UpdateDrawCountUi();
        ShowButton(_startCountingBt, false);
    };
    // With a count already running, the change is made without asking.
    if (_match->GetCtrl()._data.IsCounting()) {
        start();
        return;
    }
    PopupManager* popups = PopupManager::Instance();
    // With nothing to ask through, the count is started directly; a missing popup manager does not
    // disable the rule.
    if (!popups) return start();
    // Removes the scene's previous popup, so an older question cannot be answered after this one.
    PopupManager::DestroyPopup(_popup);
    if (AudioManager* audio = AudioManager::Instance()) audio->SfxMenuClick();
    _popup = popups->ShowYesNoPopup(Tr("SID_START_COUNTING"), Tr("SID_START_COUNTING_QUES"),
                                    [start](TeskSelect select, const std::any&) {
                                        if (select == TeskSelect::Yes) start();
                                    });
}

void PlayScene::OnAdvPlayerDraw() {
    if (!_match || !IsHumanTurn()) return;
    // Run directly or after the question, so the match is looked up afresh instead of being
    // remembered from the tap.
    auto declare = [this] {
        if (!_match) return;
        if (IsOnline()) {
            const ChessGameData& data = _match->GetCtrl()._data;
            // Online the conditions of the button are checked again here, because the request goes
            // to the host. Offline the session refuses a draw that is not allowed.
            if (IsHumanTurn() && data.IsCounting() && data._countingPlaySide != _match->GetTurnPlaySide()) {
                SendHost(HostMessageWriter::Bare(TCHMsgId::ADV_PYER_DRAW_REQ));
                ShowButton(_advPlayerDrawBt, false);
            }
            return;
        }
        if (_match->DeclareAdvantagedDraw(_match->GetTurnPlaySide()) == ChessMatchRefusal::None)
            ShowButton(_advPlayerDrawBt, false);
    };
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return declare();
    PopupManager::DestroyPopup(_popup);
    _popup = popups->ShowYesNoPopup(Tr("SID_DRAW"), Tr("SID_ADV_PYER_DRAW_QUES"),
                                    [declare](TeskSelect select, const std::any&) {
                                        if (select == TeskSelect::Yes) declare();
                                    });
}

void PlayScene::SendDrawReq() {
    if (!_match) return;
    // On one device the offer comes from the side to move; otherwise from the local player's side,
    // whoever is to move.
    const ThaiChessPlaySide from =
        _playMode == ThaiChessPlayMode::Local ? _match->GetTurnPlaySide() : _playSide;
    if (IsOnline()) return SendDrawReqOnline();
    // If the offer ends the game, the end arrives through OnMatchEvent, so only a refusal is
    // handled here.
    const ChessMatchRefusal refusal = _match->OfferDraw(from);
    if (refusal != ChessMatchRefusal::None)
        TeskLog::Log(LogLevel::Test, "Draw refused: " + std::string(ChessMatchRefusalName(refusal)));
}

void PlayScene::SendConcede() {
    if (!_match) return;
    // On one device the side to move concedes; against the computer the
    // person's side, whoever is to move.
    const ThaiChessPlaySide from =
        _playMode == ThaiChessPlayMode::Local ? _match->GetTurnPlaySide() : _playSide;
    if (IsOnline()) {
        // The end arrives as SV_END_GAME.
        if (IsRoomPlayer()) SendHost(HostMessageWriter::Bare(TCHMsgId::CONCEDE));
        return;
    }
    const ChessMatchRefusal refusal = _match->Concede(from);
    if (refusal != ChessMatchRefusal::None)
        TeskLog::Log(LogLevel::Test, "Concession refused: " + std::string(ChessMatchRefusalName(refusal)));
}

void PlayScene::ShowProposeDlg() {
    if (!_match || _match->IsOver()) return;
    // Online an offer is possible once the host's time is past _drawReqAllowTimeMs; offline there
    // is no waiting time.
    _proposeDlg.SetEnableDraw(!IsOnline() || _hostClock.GetServerTime(AppTimeMs()) > _drawReqAllowTimeMs);
    _proposeDlg.Show(true);
}

void PlayScene::ShowSettings() {
    if (SettingsUI* settings = _settingsUi.Get()) settings->ShowUI(true);
}

void PlayScene::SetAIPlayer(ThaiChessAIPlayer aiPlayer) {
    // Kept as well as passed on, because InitScene gives it to the policy of the session it
    // creates.
    _aiPlayer = aiPlayer;
    if (_match) _match->GetPolicy().SetAIPlayer(aiPlayer);
}

void PlayScene::IncreaseThinkTime() {
    // 3600000 ms is one hour.
    if (_match) _match->GetCtrl().SetThinkTimeMs(3600000);
    UpdateClockUi(true);
}

// Turns the camera to a side and moves the panels to match. Every value other than Player2, None
// included, counts as Player1.
void PlayScene::SetViewPlaySide(ThaiChessPlaySide side) {
    _viewPlaySide =
        side == ThaiChessPlaySide::Player2 ? ThaiChessPlaySide::Player2 : ThaiChessPlaySide::Player1;
    // Stored in the join info so that GameInit can give a viewer the same side again.
    if (_cliMgr) _cliMgr->_joinRoomInfo._viewPlaySide = _viewPlaySide;
    const bool isP2 = _viewPlaySide == ThaiChessPlaySide::Player2;
    if (Camera* camera = GetEngine().GetMainCamera()) {
        Transform& tf = camera->GetTransform();
        const Vector3 pos = isP2 ? kP2CameraPos : kP1CameraPos;
        tf.SetPosition(pos);
        tf.SetEulerAngles(isP2 ? kP2CameraEuler : kP1CameraEuler);
        // The field of view is worked out from the window's aspect relative to 16:9 and the
        // camera's distance to the board's centre, here the square root of 8² + 2.4², about 8.35.
        camera->SetFieldOfView(TeskCamera::GetFovFollowScreenAspect(
            camera->GetAspect(), kReferenceAspect, kReferenceFov, Vector3::Distance(pos, Vector3::Zero())));
    }
    auto place = [](PlayPlayerPanel* panel, const Vector2& pos) {
        if (!panel) return;
        if (auto* rect = panel->GetComponent<RectTransform>()) rect->SetAnchoredPosition(pos);
    };
    // The side being watched has its panel at the bottom, next to its own pieces.
    place(_p1Panel.Get(), isP2 ? kTopPlayerPanelPos : kBottomPlayerPanelPos);
    place(_p2Panel.Get(), isP2 ? kBottomPlayerPanelPos : kTopPlayerPanelPos);
}

// ---- The end ----

void PlayScene::OnMatchEvent(const ChessMatchEvent& event) {
    // Online the end is the host's (SV_END_GAME).
    if (IsOnline()) return;
    // The game ended here and now, so its result is recorded. Ends that are merely shown again
    // pass false.
    if (event._type == ChessMatchEvent::Type::GameEnded) EndGame(true);
}

// Shows the end once per game: it stops the computer, locks the board, fills the end screen and
// hides the buttons of play. isRecord tells whether the result is also added to the player's
// history.
void PlayScene::EndGame(bool isRecord) {
    if (_isEndShown || !_match) return;
    // Set before the rest, so an end reported again in the meantime is ignored.
    _isEndShown = true;
    if (ChessAIBody* ai = _chessAIBody.Get()) ai->Cancel();
    DeselectChess();
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) board->EnableChessCollider(false);
    for (ThaiChessPlaySide side : {ThaiChessPlaySide::Player1, ThaiChessPlaySide::Player2}) {
        if (PlayPlayerPanel* panel = GetPlayerPanel(side)) panel->SetIsPlayTurn(false);
    }
    UpdateClockUi(true);
    const ChessGameData& data = _match->GetCtrl()._data;
    if (EndGameUI* ui = _endGameUi.Get()) {
        // A viewer sees the result from the side it is watching, a player from its own.
        ui->SetResult(_isViewer ? _viewPlaySide : _playSide, data._winPlaySide);
        ui->SetDescTxt(Tr(EndSid(data._end)));
        int64_t point = 0;
        // Points and coins change online and for players; otherwise both are shown as 0.
        if (IsOnline() && !_isViewer) {
            const BoardBodyCtrl* board = _boardBodyCtrl.Get();
            const ClientPlayPlayerData* mine = board ? board->GetClientPlayPlayerData(_playSide) : nullptr;
            point = TeskNetNumber::ShownPointChange(mine ? mine->_stats._point : 0.0, _endPointChange);
        }
        ui->SetReward(TeskNetNumber::Clamp<int32_t>(point), IsOnline() && !_isViewer ? _endCoinChange : 0);
        ui->ShowRematchAndReport(IsOnline() && !_isViewer);
        // Must follow ShowRematchAndReport, which may have shown the report button again.
        if (!_hasReportUi) {
            if (GameObject* report = ui->GetGameObject().Find("BtPanel/ReportBt")) report->SetActive(false);
        }
    }
    // Cleared after the last drawing of the clocks above, which still needs it online.
    _turnThinkTimeMs = -1;
    ShowButton(_cancelMatchBt, false);
    ShowButton(_proposeBt, false);
    ShowButton(_startCountingBt, false);
    ShowButton(_advPlayerDrawBt, false);
    ShowButton(_confirmMoveBt, false);
    // An open proposal would make no sense any more, and hiding it also takes it off the panel
    // stack.
    _proposeDlg.Show(false);
    // A viewer's history must not gain a match it did not play.
    if (_isViewer) isRecord = false;
    if (isRecord && _cliMgr) {
        PlayerMatchData matchData;
        matchData._playMode = _playMode;
        matchData._playSide = _playSide;
        matchData._endGameData._end = data._end;
        matchData._endGameData._winPlaySide = data._winPlaySide;
        _cliMgr->AddPlayerMatchData(matchData);
    }
    // Counts the recorded ends even when there is no manager to store them.
    if (isRecord) ++_recordedEndCount;
    const std::string line = "Game over: " + std::string(ThaiChessEndName(data._end)) + ", winner " +
                             std::string(ThaiChessPlaySideName(data._winPlaySide)) + " after " +
                             std::to_string(GetMoveCount()) + " moves";
    TeskLog::Log(LogLevel::Info, line);
    if (_options.isExitOnEnd) {
        std::printf("%s\n", line.c_str());
        // Flushed at once, so the line is out before the application quits.
        std::fflush(stdout);
        // The delay leaves the end screen visible for a moment before quitting.
        Invoke(kExitDelaySeconds, [this] { GetEngine().GetApplication().Quit(); });
    }
}

// Leaves the scene once, however often it is asked. Everything that could call back is stopped
// first; then the connection is closed, the game saved and the next scene chosen.
void PlayScene::QuitScene() {
    if (_isSceneLeft) return;
    _isSceneLeft = true;
    _isQuit = true;
    // Comes before HostDisconnect, so that closing the connection does not bring events back into
    // a scene that is leaving.
    UnsubscribeClientEvents();
    if (ChessAIBody* ai = _chessAIBody.Get()) ai->Cancel();
    if (_match && _matchListenerId) {
        _match->RemoveListener(_matchListenerId);
        // Tells OnDestroy that the listener is gone already.
        _matchListenerId = 0;
    }
    if (!_cliMgr) return;
    _cliMgr->HostDisconnect();
    // Saved while the join info still names the room, which SaveGame writes for an online game.
    if (!_isViewer) _cliMgr->_lastGameNode = SaveGame();
    _cliMgr->_joinRoomInfo._isReloadRoom = false;
    _cliMgr->_joinRoomInfo._isReconnect = false;
    const auto& master = _cliMgr->GetMasterClient();
    const bool isConnected = master && _cliMgr->_connectState == ConnectState::Connected;
    // Home needs a connected master client. In offline mode, or after the connection was lost, the
    // player goes to the login instead.
    _cliMgr->LoadScene(_cliMgr->_isOfflineMode || !isConnected ? TCScene::Login : TCScene::Home);
}

// ---- The developer save file and keys ----

std::string PlayScene::GetSaveDir() const {
    // Without an application object the folder is placed below the working directory.
    const std::string base = TeskAppInit::Instance() ? TeskAppInit::Instance()->GetBaseDirPath() : "./";
    return base + "_save/";
}

// Writes "matchConfig" and "game" under the keys LoadMatch reads, together with the side, the mode
// and, online, the room id. Parts that do not exist are left out.
JsonNode PlayScene::SaveGame() const {
    JsonNode node = JsonNode::object();
    node["playSide"] = SideNumber(_playSide);
    if (!_matchConfigNode.empty()) node["matchConfig"] = _matchConfigNode;
    node["playMode"] = static_cast<int32_t>(_playMode);
    if (IsOnline() && _cliMgr && _cliMgr->_joinRoomInfo._roomInfo) {
        JsonNode room = JsonNode::object();
        room["id"] = _cliMgr->_joinRoomInfo._roomInfo->_roomId;
        node["room"] = std::move(room);
    }
    if (_match) node["game"] = _match->GetCtrl().Save();
    return node;
}

bool PlayScene::WriteSaveFile(std::string& error) const {
    try {
        // Succeeds too when the folder exists; a real failure throws and is returned as text in
        // `error`.
        std::filesystem::create_directories(GetSaveDir());
        TeskJson::SaveToFile(GetSaveDir() + kSaveFileName, TeskJson::ToText(SaveGame()));
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Takes just the "game" from the file. Players, side and mode stay those of the running scene, so
// a match must already exist.
bool PlayScene::LoadSaveFile(std::string& error) {
    if (!_match) {
        error = "no match";
        return false;
    }
    const auto node = TeskJson::ParseFromFile(GetSaveDir() + kSaveFileName);
    const JsonNode* game = node && node->is_object() ? TeskJson::Find(*node, "game") : nullptr;
    if (!game) {
        error = "no game in the save file";
        return false;
    }
    // On a refusal `error` holds the session's reason, and the display is not rebuilt.
    if (!_match->LoadGame(*game, error)) return false;
    RebuildAfterGameChange();
    return true;
}

bool PlayScene::TakeBack() {
    if (!_match) return false;
    const ThaiChessPlaySide from =
        _playMode == ThaiChessPlayMode::Local ? _match->GetTurnPlaySide() : _playSide;
    const ChessMatchRefusal refusal = _match->TakeBack(from);
    if (refusal != ChessMatchRefusal::None) {
        TeskLog::Log(LogLevel::Test, "Take-back refused: " + std::string(ChessMatchRefusalName(refusal)));
        return false;
    }
    // A finished game can be continued after a take-back. The end must be cleared before the
    // rebuild, which would otherwise show the end screen again.
    _match->GetCtrl().ClearEnd();
    RebuildAfterGameChange();
    return true;
}

bool PlayScene::Redo() {
    // Not during an animation, since a redone move starts one of its own.
    if (!_match || _isMoving) return false;
    const size_t movesBefore = GetMoveCount();
    const ChessMatchRefusal refusal = _match->Redo(_match->GetTurnPlaySide());
    if (refusal != ChessMatchRefusal::None) {
        TeskLog::Log(LogLevel::Test, "Redo refused: " + std::string(ChessMatchRefusalName(refusal)));
        return false;
    }
    // What was redone was not a move but, for instance, the start of a count. No piece has to
    // travel, so the counts are all that needs updating.
    if (GetMoveCount() == movesBefore) {
        UpdateDrawCountUi();
        return true;
    }
    ShowButton(_startCountingBt, false);
    ShowButton(_advPlayerDrawBt, false);
    // A redone move is animated like a fresh one, and OnMoveCompleted then starts the turn. A
    // computer move still waiting is dropped, because the move count has changed.
    if (const ChessMoveData* played = _match->GetCtrl()._board.GetLastMoveData()) MoveChess(*played);
    return true;
}

// Brings the whole display in line after the game was replaced or taken back. Pending work is
// cancelled first; then the pieces are made anew, and either the turn or the end is shown.
void PlayScene::RebuildAfterGameChange() {
    if (ChessAIBody* ai = _chessAIBody.Get()) ai->Cancel();
    DeselectChess();
    // Makes an animation still running for the old position report to a stale serial.
    ++_gameSerial;
    _isMoving = false;
    // Reset so that this game can show its end, even if the one before already did.
    _isEndShown = false;
    if (BoardBodyCtrl* board = _boardBodyCtrl.Get()) {
        board->CreateChessBodys();
        board->EnableChessCollider(false);
        if (const ChessMoveData* last = _match->GetCtrl()._board.GetLastMoveData())
            board->UpdateLastMove(*last);
        board->ShowLastMove(GetMoveCount() > 0);
    }
    // After loading or taking back a finished game the end screen may still be open.
    if (EndGameUI* ui = _endGameUi.Get(); ui && !_match->IsOver()) ui->Hide();
    ShowButton(_proposeBt, !_match->IsOver());
    _shownTimeSec[0] = _shownTimeSec[1] = -1;
    UpdateClockUi(true);
    UpdateDrawCountUi();
    if (_match->IsOver()) {
        // Not recorded: the game was already over when it arrived here.
        EndGame(false);
    } else {
        StartTurn();
    }
}

void PlayScene::HandleDeveloperKeys() {
    // Both flags are required, so the keys do nothing in ordinary play.
    if (!_cliMgr || !_cliMgr->_isTestMode || !_cliMgr->_isTestActive) return;
    // Digits typed into the chat must not save or change the game.
    if (IsTypingInChat()) return;
    const Input& input = GetEngine().GetInput();
    std::string error;
    // Online the host owns the game: loading, restarting a turn, redo and
    // take-back would change it behind the host's back.
    const bool isLocalGame = !IsOnline();
    if (input.GetKeyDown(KeyCode::Alpha1)) {
        if (!WriteSaveFile(error)) TeskLog::Log(LogLevel::Error, "[Save]\t" + error);
    } else if (isLocalGame && input.GetKeyDown(KeyCode::Alpha2)) {
        if (!LoadSaveFile(error)) TeskLog::Log(LogLevel::Error, "[Load]\t" + error);
    } else if (isLocalGame && input.GetKeyDown(KeyCode::Alpha3)) {
        StartTurn();
    } else if (input.GetKeyDown(KeyCode::Alpha4)) {
        _cliMgr->DropMasterConnection();
    } else if (input.GetKeyDown(KeyCode::Alpha5)) {
        _cliMgr->HostDisconnect();
    } else if (input.GetKeyDown(KeyCode::Alpha6)) {
        // Holds the loading back on purpose. Releasing it checks again at once, because the steps
        // that finished meanwhile will not report a second time.
        _isLoadBlocked = !_isLoadBlocked;
        if (!_isLoadBlocked) CheckLoadFin();
    } else if (input.GetKeyDown(KeyCode::Alpha7)) {
        _isBlockSendReady = !_isBlockSendReady;
    } else if (input.GetKeyDown(KeyCode::Alpha8)) {
        ReportPlayError(PlayError::NetMsg, JsonNode::object());
    } else if (isLocalGame && input.GetKeyDown(KeyCode::Alpha9)) {
        Redo();
    } else if (isLocalGame && input.GetKeyDown(KeyCode::Alpha0)) {
        TakeBack();
    }
}

// ---- Every frame ----

void PlayScene::Update() {
    // A duplicate object waiting to be destroyed must not drive the game.
    if (_instance != this) return;
    HandleDeveloperKeys();
    const int64_t now = AppTimeMs();
    // Runs before the match is checked, since an online scene has duties while it still waits for
    // one.
    if (IsOnline()) UpdateOnlineDuties(now);
    if (!_match) return;
    if (IsOnline()) {
        UpdateOnlineClock();
    } else {
        // Every request settles the clock at its own moment; this catches a
        // side whose time runs out while it thinks.
        _match->Tick();
        // Runs every frame, so it redraws just the clocks whose second has changed.
        UpdateClockUi(false);
    }
    // A negative time means that no check text is waiting to be hidden.
    if (_checkTxtTime >= 0 && now > _checkTxtTime) {
        _checkTxtTime = -1;
        if (GameObject* check = _checkTxt.Get()) check->SetActive(false);
    }
    _noticePanel.InternalUpdate(now);
}

// A reference without a button is skipped, so callers need not know which buttons the canvas has.
void PlayScene::ShowButton(const ObjectRef<Button>& button, bool isShow) {
    if (Button* shown = button.Get()) shown->GetGameObject().SetActive(isShow);
}

std::string PlayScene::Tr(const std::string& sid) const {
    return TeskLang::Translate(sid);
}

int64_t PlayScene::AppTimeMs() const {
    // Times that are compared with each other must all come from here. A clock given in the
    // options takes precedence even online.
    if (_options.clock) return _options.clock->NowMs();
    // Online times are compared with the host's: the application clock (UTC).
    if (IsOnline() && _cliMgr) return _cliMgr->GetAppTimeMs();
    return ChessSteadyClock::Instance().NowMs();
}
