#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/input/ClickInputActions.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/engine/scene/SceneController.h"
#include "rules/match/ChessMatchSession.h"

namespace platform {
class Camera;
class Engine;
class ScriptRunner;
class Text;
}  // namespace platform

class TeskFpsCounter;
class TeskScreenClrFade;
class TeskUuiPopup;
class BoardBodyCtrl;
class ChessBody;
class ChessMoveTargetBody;

// The developer test scene: screen scaling, camera field of view and the
// language tables. It shows texts of both language tables side by side, a
// yes/no popup, a block screen toggled by a key, the board in its starting
// position from Player1's side with the field of view fitted to the window,
// the frame counter and the on-screen log. A click on a piece of the side to
// move raises it and marks its moves; a click on a mark plays the move. The
// match runs in a ChessMatchSession for two people on one device, untimed.
// The camera draws into the middle of the window, leaving room around the
// board for the log, the language panel and the popup.
// Keys: P popup, B block screen, L language, W full view (the window
// manager's letterbox), Esc exit.
class TestScene : public platform::SceneController<TestScene> {
public:
    // Player1's camera placement and the reference view it is fitted from.
    static constexpr platform::Vector3 kCameraPosition{0.0f, 8.0f, -2.4f};
    static constexpr platform::Vector3 kCameraEuler{76.0f, 0.0f, 0.0f};
    static constexpr float kReferenceAspect = 16.0f / 9.0f;
    static constexpr float kReferenceFov = 60.0f;
    static constexpr const char* kLangPanelPath = "LangPanel";
    // The backdrop around the camera's viewport.
    static constexpr const char* kFramePath = "Frame";
    // Canvas units between the popup and the bottom of the window.
    static constexpr float kPopupMargin = 14.0f;

    // The script action "square SQUARE": taps the board square ("e3") where
    // the play scene (from either side) or this scene draws it, through the
    // real input path, as a player's click would.
    static void RegisterScriptActions(platform::Engine& engine, platform::ScriptRunner& runner);
    // The string ids shown in both languages.
    static const std::vector<std::string>& GetShownSids();

    // The fade has ended, the popup and the board are up and the frame
    // counter has shown its first count.
    bool IsSettled() const override;

    BoardBodyCtrl* GetBoard() const { return _board.Get(); }
    ChessBody* GetSelected() const { return _selected.Get(); }
    TeskUuiPopup* GetPopup() const { return _popup.Get(); }
    const ThaiChessCtrl& GetChessCtrl() const { return _match.GetCtrl(); }
    const ChessMatchSession& GetMatch() const { return _match; }
    bool IsBlockScreenShown() const { return _isBlockShown; }

    // What a tap at a screen point does: nothing over a control, else the
    // piece or move mark that the main camera's ray hits first.
    void OnTap(const platform::Vector2& screenPoint);
    void SelectChess(ChessBody& body);
    void DeselectChess();

protected:
    void OnSceneAwake() override;
    void OnSceneStart() override;
    void Update() override;
    void OnSceneDestroy() override;

private:
    void InitUi(platform::GameObject& canvas);
    void FillLanguagePanel(platform::GameObject& canvas);
    void ShowPopup();
    void ToggleBlockScreen();
    void ToggleLetterbox();
    void ShowViewportFrame(bool isShow);
    void SwitchLanguage();
    void FitCamera();
    void StartTurn();
    // Dresses the board from the packaged default items of both sides.
    void BuildBoard(BoardBodyCtrl& board);
    void MoveTo(const ChessMoveTargetBody& target);

    ChessMatchSession _match{ChessMatchPolicy::OneDevice(), ChessSteadyClock::Instance()};
    std::unique_ptr<platform::ClickInputActions> _click;
    platform::ObjectRef<BoardBodyCtrl> _board;
    platform::ObjectRef<ChessBody> _selected;
    platform::ObjectRef<TeskUuiPopup> _popup;
    platform::ObjectRef<TeskFpsCounter> _fps;
    platform::ObjectRef<platform::Camera> _camera;
    // The viewport the scene's layout gives the camera (the window manager
    // replaces it while the full view is on).
    platform::Rect _sceneViewport{0, 0, 1, 1};
    std::string _lang = "en";
    bool _isFadeFinished = false;
    bool _isBlockShown = false;
    bool _isMoving = false;
};
