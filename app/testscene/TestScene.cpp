/*
 * Runs a chess match in which both sides are played by taps on one board, next to keys that try
 * out popups, languages and the letterbox. OnSceneAwake sets up the game and the tap input;
 * OnSceneStart builds the board from it and opens the first turn. A tap goes through OnTap to
 * SelectChess or MoveTo, and when a played move lands, its callback calls StartTurn again. Taps
 * are ignored while a move is animated or the block screen is on. Two script actions let automated
 * runs tap squares and wait for moves.
 */
#include "app/testscene/TestScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "app/testscene/TestAudioSettings.h"
#include "data/items/ItemBase.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/TextAsset.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/board/BoardBodyCtrl.h"
#include "play/board/ChessBody.h"
#include "play/board/ChessMoveTargetBody.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessNotation.h"
#include "rules/match/ChessMatchSession.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/helpers/TeskFpsCounter.h"
#include "ui/helpers/TeskUuiLogText.h"
#include "ui/popup/PopupManager.h"
#include "ui/window/TeskCamera.h"
#include "ui/window/WindowManager.h"

using namespace platform;

namespace {

constexpr const char* kMoveSound = "Audio/Click_Standard_02";

// Any value other than Player1 gives Player1.
ThaiChessPlaySide OtherSide(ThaiChessPlaySide side) {
    return side == ThaiChessPlaySide::Player1 ? ThaiChessPlaySide::Player2 : ThaiChessPlaySide::Player1;
}

// A path that leads to no Text is skipped silently.
void SetText(GameObject& root, const std::string& path, std::string text) {
    if (auto* shown = Bind<Text>(root, path)) shown->SetText(std::move(text));
}

}  // namespace

// The handlers hold references to the engine and the runner, so both must outlive them. A handler
// returning false with the error untouched was given wrong arguments; with the error filled in,
// the arguments were read but the action failed.
void TestScene::RegisterScriptActions(Engine& engine, ScriptRunner& runner) {
    runner.AddAction("square", "square SQUARE",
                     [&engine, &runner](const std::vector<std::string>& args, std::string& error) {
                         if (args.size() != 1) return false;
                         const auto square = ThaiChessNotation::ParseSquare(args[0]);
                         if (!square) {
                             error = args[0] + " is no square (a1 to h8)";
                             return false;
                         }
                         // The play scene's board, seen from either side, or
                         // the test scene's.
                         std::optional<Vector2> point;
                         // The play scene comes first when it exists. The test scene's board is
                         // used only while this scene has an instance and there is a main camera,
                         // through which the square's world position is projected.
                         if (const PlayScene* play = PlayScene::Instance()) {
                             point = play->SquareScreenPoint(square->_x, square->_y);
                         } else if (Camera* camera = engine.GetMainCamera(); Instance() && camera) {
                             const Vector3 drawn = camera->WorldToScreenPoint(
                                 BoardBodyCtrl::SquarePosition(square->_x, square->_y));
                             // Only the screen position matters for a tap, so the depth is
                             // dropped.
                             point = Vector2{drawn.x, drawn.y};
                         }
                         if (!point) {
                             error = "no board shows " + args[0];
                             return false;
                         }
                         runner.GetDriver().TapAt(*point);
                         return true;
                     });
    // Two scripted clients playing each other take turns by the moves they
    // see, not by guessing how long the other side takes.
    runner.AddAction("wait-moves", "wait-moves COUNT [SECONDS]",
                     [&runner](const std::vector<std::string>& args, std::string& error) {
                         if (args.empty() || args.size() > 2) return false;
                         char* end = nullptr;
                         const long count = std::strtol(args[0].c_str(), &end, 10);
                         // The number has to reach the end of the argument: "3x" stops at the x
                         // and is refused.
                         if (*end != '\0' || count < 0) return false;
                         double seconds = 30.0;
                         if (args.size() == 2) {
                             seconds = std::strtod(args[1].c_str(), &end);
                             // Written as a negated comparison so that NaN, which strtod accepts
                             // as input, is refused too; a test for below zero would let it pass.
                             if (*end != '\0' || !(seconds >= 0.0)) return false;
                         }
                         // The moves on the board once the next turn has begun (online
                         // when the host starts it); the board takes taps from then on.
                         auto moves = [] {
                             // An empty result means that no turn is open: no play scene, still
                             // loading, no match, or a turn not yet started.
                             const PlayScene* play = PlayScene::Instance();
                             const ChessMatchSession* match = play ? play->GetMatch() : nullptr;
                             const bool isTurn = play && play->IsLoadFin() && match && match->IsTurnStarted();
                             return isTurn ? std::optional<size_t>(play->GetMoveCount()) : std::nullopt;
                         };
                         // An empty optional equals no number, so even waiting for 0 moves needs
                         // the first turn to have begun. The count must match exactly; a board
                         // that has gone past it does not satisfy the wait.
                         if (runner.WaitFor([&] { return moves() == static_cast<size_t>(count); }, seconds))
                             return true;
                         // Read again after the wait, so that the message tells what the board
                         // shows at the end.
                         const auto seen = moves();
                         std::ostringstream out;
                         if (seen)
                             out << "the board shows " << *seen << " moves, not " << count;
                         else
                             out << "no turn has begun";
                         out << " after " << seconds << " s";
                         error = out.str();
                         return false;
                     });
}

// The list is built on the first call and lives as long as the program, so the reference stays
// valid. Its order is the order of the lines in the language panels.
const std::vector<std::string>& TestScene::GetShownSids() {
    static const std::vector<std::string> sids{"SID_OK",        "SID_CANCEL",  "SID_YES",  "SID_NO",
                                               "SID_PLAYER",    "SID_CHECK",   "SID_DRAW", "SID_CHECKMATE",
                                               "SID_STALEMATE", "SID_LOADING", "SID_HOME"};
    return sids;
}

void TestScene::OnSceneAwake() {
    Engine& engine = GetEngine();
    ThaiChessInit::EnsureCreated(engine);
    TestAudioSettings::EnsureAudio(engine);

    // The game must be set up before OnSceneStart, where BuildBoard hands the match's controller
    // to the board.
    _match.NewGame(0, false);

    _click = std::make_unique<ClickInputActions>(engine.GetInput());
    // Mouse and touch both act on release, and each reads the position from its own action before
    // sharing OnTap.
    _click->MouseLeftPress().OnReleased().Add(
        [this](InputAction&) { OnTap(_click->MousePosition().ReadVector2()); });
    _click->TouchPress().OnReleased().Add(
        [this](InputAction&) { OnTap(_click->TouchPosition().ReadVector2()); });
    _click->Enable();

    Subscribe(engine.OnScreenResized(), [this](int, int) { FitCamera(); });
}

// The tap handlers capture this scene, so the actions are disabled and released with it. The check
// covers a scene destroyed before its input was created.
void TestScene::OnSceneDestroy() {
    if (_click) _click->Disable();
    _click.reset();
}

void TestScene::OnSceneStart() {
    Engine& engine = GetEngine();
    _camera = engine.GetMainCamera();
    // Kept before anything here can letterbox the view; ToggleLetterbox puts this rectangle back
    // when it removes the window manager.
    if (Camera* camera = _camera.Get()) _sceneViewport = camera->GetRect();
    GameObject* canvas = engine.FindObject(PopupManager::kCanvasName);
    if (canvas) InitUi(*canvas);

    // Without this object _board stays empty. Turns still start and are logged, but no piece can
    // be moved, and IsSettled stays false.
    if (GameObject* boardObject = engine.FindObject("Board")) {
        auto& board = boardObject->AddComponent<BoardBodyCtrl>();
        _board = &board;
        BuildBoard(board);
        const bool complete = board.GetSubstitutedModelCount() == 0;
        TeskUuiLogText::Log("Board: " + std::to_string(board.GetChessBodies().size()) + " pieces" +
                            (complete ? "" : " (some models are missing)"));
    }
    FitCamera();

    if (PopupManager* popups = PopupManager::Instance()) {
        popups->ShowBlackFade([this] {
            _isFadeFinished = true;
            TeskUuiLogText::Log("Fade finished");
        });
    } else {
        // With no popup manager there is no fade to wait for, and IsSettled would never become
        // true if this stayed false.
        _isFadeFinished = true;
    }
    ShowPopup();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBgm();
    // Comes after the board is built, because StartTurn switches the colliders of the side to move
    // on and those of the other side off.
    StartTurn();
}

// Reads the item list and the match configuration from text resources, then sets the board up from
// the match. A text that is missing, does not parse or has the wrong JSON kind leaves an empty
// item list or an empty object, and the board is built with that.
void TestScene::BuildBoard(BoardBodyCtrl& board) {
    const ResourceLoader& resources = GetEngine().GetResources();
    ItemDic items;
    if (const auto text = resources.LoadText("Text/DefItem")) {
        if (const auto node = TeskJson::TryParse(text->GetText()); node && node->is_array()) {
            for (const JsonNode& element : *node) {
                // Elements that yield no item are skipped, and a later item with the same id
                // replaces the earlier one.
                if (auto item = ItemBase::CreateFromJsonByType(element)) items[item->_id] = item;
            }
        }
    }
    JsonNode defConfig = JsonNode::object();
    if (const auto text = resources.LoadText("Text/DefMatchConfig")) {
        if (auto node = TeskJson::TryParse(text->GetText()); node && node->is_object()) defConfig = *node;
    }
    board.Init(_match.GetCtrl());
    bool isChanged = false;
    // The same configuration fills both configuration arguments, and the board is seen from
    // Player1's side here and in the two loads below.
    board.LoadMatchConfig(defConfig, defConfig, items, ThaiChessPlaySide::Player1, isChanged);
    board.LoadBoard(ThaiChessPlaySide::Player1);
    board.LoadMoveTargets(ThaiChessPlaySide::Player1);
    board.CreateChessBodys();
}

void TestScene::InitUi(GameObject& canvas) {
    // The log text is created first, since the steps below already write to it.
    TeskUuiLogText::Create(canvas);
    _fps = &TeskFpsCounter::Create(GetEngine());
    const Screen& screen = GetEngine().GetScreen();
    TeskUuiLogText::Log("Test scene " + std::to_string(screen.GetWidth()) + "x" +
                        std::to_string(screen.GetHeight()));
    FillLanguagePanel(canvas);
}

// Loads each language in turn to translate the same ids, then fills that language's panel. A
// language whose table is missing is logged and its panel left as it was.
void TestScene::FillLanguagePanel(GameObject& canvas) {
    for (const char* lang : {"en", "th"}) {
        if (!TeskLang::LoadLanguageResource(lang)) {
            TeskUuiLogText::Log(std::string("Language ") + lang + ": table missing");
            continue;
        }
        std::string lines;
        for (const std::string& sid : GetShownSids()) {
            const std::string text = TeskLang::Translate(sid);
            // An id without a translation is shown as itself, so a gap in the table can be seen.
            // The line break goes before each line but the first.
            lines += (lines.empty() ? "" : "\n") + (text.empty() ? sid : text);
        }
        // One side is made a std::string so that the characters are compared; comparing two
        // character pointers would compare addresses.
        SetText(canvas, std::string(kLangPanelPath) + (lang == std::string("en") ? "/EnTxt" : "/ThTxt"),
                lines);
        TeskUuiLogText::Log(std::string("Language ") + lang + " loaded");
    }
    // The loop leaves the last table it could load in place, so the scene's own language is loaded
    // again; otherwise later popups could appear in Thai while _lang is "en".
    TeskLang::LoadLanguageResource(_lang);
}

// Puts the camera in its fixed place and adapts the field of view to its current shape. Runs at
// the start, on each resize and after the letterbox is switched; without a camera it does nothing.
void TestScene::FitCamera() {
    Camera* camera = _camera.Get();
    if (!camera) return;
    Transform& tf = camera->GetTransform();
    tf.SetPosition(kCameraPosition);
    tf.SetEulerAngles(kCameraEuler);
    // The board is centred at the origin, so this is the distance from the camera to its middle.
    const float distance = Vector3::Distance(kCameraPosition, Vector3::Zero());
    // The camera draws into a part of the window (the scene's viewport, or
    // the window manager's letterbox); the field of view follows its shape.
    const float fov =
        TeskCamera::GetFovFollowScreenAspect(camera->GetAspect(), kReferenceAspect, kReferenceFov, distance);
    // Differences up to 0.01 degrees are left alone, which also keeps repeated fits from filling
    // the log with the same line.
    if (std::fabs(fov - camera->GetFieldOfView()) > 0.01f) {
        camera->SetFieldOfView(fov);
        char line[64];
        std::snprintf(line, sizeof line, "Field of view %.1f", fov);
        TeskUuiLogText::Log(line);
    }
}

// True once the fade has ended, the board and a popup are there, and the frame counter has a first
// reading above zero. A scene without a counter does not wait for one.
bool TestScene::IsSettled() const {
    if (!_isFadeFinished || !_board || !_popup) return false;
    const TeskFpsCounter* fps = _fps.Get();
    return !fps || fps->GetCurrentFps() > 0;
}

void TestScene::ShowPopup() {
    PopupManager* popups = PopupManager::Instance();
    // While a popup is still held, a second one is not opened on top of it.
    if (!popups || _popup) return;
    TeskUuiPopup* popup = popups->ShowYesNoPopup(
        TeskLang::Translate("SID_START_COUNTING"), TeskLang::Translate("SID_START_COUNTING_QUES"),
        [](TeskSelect select, const std::any&) {
            TeskUuiLogText::Log(std::string("Popup answer: ") + (select == TeskSelect::Yes ? "Yes" : "No"));
        });
    _popup = popup;
    if (!popup) return;
    // Below the board, so that the board stays in view.
    if (auto* rect = Bind<RectTransform>(popup->GetGameObject(), "Dialog")) {
        // Anchors and pivot all sit at the middle of the bottom edge, so the offset below is the
        // gap between the dialog's lower edge and that of its parent.
        rect->SetAnchorMin({0.5f, 0.0f});
        rect->SetAnchorMax({0.5f, 0.0f});
        rect->SetPivot({0.5f, 0.0f});
        rect->SetAnchoredPosition({0.0f, kPopupMargin});
    }
    TeskUuiLogText::Log("Popup shown");
}

void TestScene::ToggleBlockScreen() {
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    // Flipped only when there is a popup manager, so the flag does not claim a screen that was
    // never requested. OnTap reads it to ignore the board.
    _isBlockShown = !_isBlockShown;
    if (_isBlockShown) {
        popups->ShowBlockScreen(TeskLang::Translate("SID_LOADING"), false);
    } else {
        popups->HideBlockScreen();
    }
    TeskUuiLogText::Log(_isBlockShown ? "Block screen on" : "Block screen off");
}

// Whether a window manager exists is itself the state of the switch: if there is one it is
// destroyed and the scene's own layout returns, otherwise one is created.
void TestScene::ToggleLetterbox() {
    Camera* camera = _camera.Get();
    if (WindowManager* windows = WindowManager::Instance()) {
        windows->GetGameObject().Destroy();
        // Destroying the window manager is followed by restoring the viewport saved in
        // OnSceneStart, so that the camera draws into the scene's own part of the window again.
        if (camera) camera->SetRect(_sceneViewport);
        ShowViewportFrame(true);
        TeskUuiLogText::Log("Scene layout");
    } else {
        GetEngine().CreateObject("WindowManager").AddComponent<WindowManager>();
        ShowViewportFrame(false);
        TeskUuiLogText::Log("Full view, letterboxed to 16:9");
    }
    // The window manager fits the viewport on its first frame; fit the
    // field of view after it.
    Invoke(0.0f, [this] { FitCamera(); });
}

void TestScene::ShowViewportFrame(bool isShow) {
    if (GameObject* frame =
            GetEngine().FindObject(std::string(PopupManager::kCanvasName) + "/" + kFramePath)) {
        frame->SetActive(isShow);
    }
}

void TestScene::SwitchLanguage() {
    _lang = _lang == "en" ? "th" : "en";
    TeskLang::LoadLanguageResource(_lang);
    TeskUuiLogText::Log("Language now " + _lang);
    if (TeskUuiPopup* popup = _popup.Get()) {
        // The popup got its texts already translated when it was opened, so it is closed and
        // opened again to show the new language.
        popup->DestroyPopup();
        // The handle is cleared first, because ShowPopup returns at once while a popup is held.
        _popup.Reset();
        ShowPopup();
    }
}

void TestScene::Update() {
    const Input& input = GetEngine().GetInput();
    if (input.GetKeyDown(KeyCode::P)) ShowPopup();
    if (input.GetKeyDown(KeyCode::B)) ToggleBlockScreen();
    if (input.GetKeyDown(KeyCode::L)) SwitchLanguage();
    if (input.GetKeyDown(KeyCode::W)) ToggleLetterbox();
    if (input.GetKeyDown(KeyCode::Escape)) {
        // Escape closes an open popup first; only when none is held does it ask whether to quit.
        // That question is held in _popup as well, so a further Escape closes it.
        if (TeskUuiPopup* popup = _popup.Get()) {
            popup->DestroyPopup();
            _popup.Reset();
        } else if (PopupManager* popups = PopupManager::Instance()) {
            _popup =
                popups->ShowYesNoPopup(TeskLang::Translate("SID_EXIT"), TeskLang::Translate("SID_EXIT_QUES"),
                                       [this](TeskSelect select, const std::any&) {
                                           if (select == TeskSelect::Yes) GetEngine().GetApplication().Quit();
                                       });
        }
    }
}

// Opens the next turn, first from OnSceneStart and then after each landed move. If the turn cannot
// start or the game is over, both sides are made untappable and the result is logged, so no
// further piece can be picked.
void TestScene::StartTurn() {
    const bool isStarted = _match.StartTurn();
    if (!isStarted || _match.IsOver()) {
        if (BoardBodyCtrl* board = _board.Get()) {
            board->EnableChessColliderByPlayer(ThaiChessPlaySide::Player1, false);
            board->EnableChessColliderByPlayer(ThaiChessPlaySide::Player2, false);
        }
        const ChessGameData& data = _match.GetCtrl()._data;
        TeskUuiLogText::Log(isStarted
                                ? "Game over: " + std::string(ThaiChessEndName(data._end)) + ", winner " +
                                      std::string(ThaiChessPlaySideName(data._winPlaySide))
                                : "The turn could not start");
        return;
    }
    const ThaiChessPlaySide side = _match.GetTurnPlaySide();
    if (BoardBodyCtrl* board = _board.Get()) {
        // Only the side to move answers taps; after each move the two sides change roles here.
        board->EnableChessColliderByPlayer(side, true);
        board->EnableChessColliderByPlayer(OtherSide(side), false);
    }
    TeskUuiLogText::Log(std::string(ThaiChessPlaySideName(side)) + " to move, " +
                        std::to_string(_match.GetCtrl()._movableDatas.size()) + " moves");
}

void TestScene::OnTap(const Vector2& screenPoint) {
    // During the animation the match has already taken the move but the next turn has not been
    // opened, so a tap must not select anything yet.
    if (_isMoving || _isBlockShown) return;
    Engine& engine = GetEngine();
    // A tap on a button or popup belongs to the interface; without this check it would also reach
    // the board behind it.
    if (EventSystem* events = EventSystem::Find(engine); events && events->IsPointerOverControl(screenPoint))
        return;
    Camera* camera = engine.GetMainCamera();
    // The camera may draw into only a part of the window, so taps beside its picture, as in the
    // letterbox bars, are ignored.
    if (!camera || !camera->GetPixelRect().Contains(screenPoint)) return;
    const auto hit = engine.GetPhysics().Raycast(camera->ScreenPointToRay(screenPoint));
    if (!hit) return;
    GameObject& object = hit->collider->GetGameObject();
    // A piece is selected and a marker is moved to. A hit on anything else changes nothing, so the
    // current selection stays.
    if (auto* body = object.GetComponent<ChessBody>()) {
        SelectChess(*body);
    } else if (auto* target = object.GetComponent<ChessMoveTargetBody>()) {
        MoveTo(*target);
    }
}

void TestScene::SelectChess(ChessBody& body) {
    const ChessData* chessData = body.GetChessData();
    // The match decides whose turn it is; the colliders alone are not relied on. Pieces of the
    // other side, and taps while no turn is open, are ignored.
    if (!chessData || !_match.IsTurnStarted() || chessData->_playSide != _match.GetTurnPlaySide()) return;
    // The earlier piece is lowered and its markers hidden before the new one is taken, so that one
    // piece at most is selected.
    DeselectChess();
    _selected = &body;
    body.Select();
    std::vector<const ChessMoveData*> moves;
    for (const ChessMoveData& move : _match.GetCtrl()._movableDatas) {
        // The match lists the moves of all pieces together, so they are filtered by piece id. The
        // pointers lead into the match's own list and hold only while that list is unchanged.
        if (move._chessData && move._chessData->_id == chessData->_id) moves.push_back(&move);
    }
    if (BoardBodyCtrl* board = _board.Get()) board->DisplayMoveable(moves);
    if (AudioManager* audio = AudioManager::Instance()) audio->SfxMenuClick();
    TeskUuiLogText::Log(std::string("Selected ") + BoardBodyCtrl::PieceKindName(chessData->_type) + " " +
                        ThaiChessNotation::SquareText(chessData->_x, chessData->_y) + ", " +
                        std::to_string(moves.size()) + " moves");
}

// Works without a selection too: the piece is skipped, and the markers are still hidden.
void TestScene::DeselectChess() {
    if (ChessBody* selected = _selected.Get()) selected->Deselect();
    _selected.Reset();
    if (BoardBodyCtrl* board = _board.Get()) board->EnableMoveTargets(false);
}

void TestScene::MoveTo(const ChessMoveTargetBody& target) {
    ChessBody* selected = _selected.Get();
    BoardBodyCtrl* board = _board.Get();
    if (!selected || !board) return;
    const ThaiChessPlaySide side = _match.GetTurnPlaySide();
    // The match has the last word: the move is played there first, and the board is changed only
    // once it has been accepted.
    const ChessMatchRefusal refusal =
        _match.Move(side, selected->GetChessData()->_id, target.GetX(), target.GetY());
    // An illegal target is passed over without a message, while other refusals are logged. In both
    // cases the piece stays selected and its markers stay visible.
    if (refusal == ChessMatchRefusal::IllegalMove) return;
    if (refusal != ChessMatchRefusal::None) {
        TeskUuiLogText::Log("The move was refused: " + std::string(ChessMatchRefusalName(refusal)));
        return;
    }
    // Read after the move was accepted, so the last move on the board is the one just played.
    const ChessMoveData* played = _match.GetCtrl()._board.GetLastMoveData();
    board->EnableMoveTargets(false);
    board->ShowLastMove(false);
    board->EnableChessColliderByPlayer(side, false);
    // The selection is dropped without calling Deselect, because AnimateMove takes the piece over
    // from here and no lowering is wanted.
    _selected.Reset();
    // Set before the animation starts, since its callback clears it; set afterwards, a callback
    // that ran at once would leave taps blocked.
    _isMoving = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySfx(kMoveSound);
    board->AnimateMove(*played, [this] {
        _isMoving = false;
        // The marks were hidden when the move began and return only when the piece has landed. The
        // board is looked up again through its handle, as it may be gone by then.
        if (BoardBodyCtrl* view = _board.Get()) view->ShowLastMove(true);
        StartTurn();
    });
    TeskUuiLogText::Log(std::string(ThaiChessPlaySideName(side)) + " played " +
                        ThaiChessNotation::MoveDataText(*played));
}
