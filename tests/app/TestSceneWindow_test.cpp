// The developer test scene in a real SDL window: clicks travel as SDL mouse
// events through the backend, the engine's input and the scene, and what
// the renderer draws is what a click hits. Skipped where no display can be
// opened (run under xvfb-run on machines without one).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "SdlWindowDriver.h"
#include "app/GameApp.h"
#include "app/testscene/TestScene.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/time/GameTime.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/board/BoardBodyCtrl.h"
#include "play/board/ChessBody.h"
#include "play/board/ChessMoveTargetBody.h"
#include "rules/ThaiChessCtrl.h"
#include "support/TestTempDir.h"
#include "ui/helpers/TeskUuiLogText.h"

using namespace platform;

namespace {

// Each test gets its own window and app, made by the driver's factory call in SetUp. The scene
// starts with a yes/no popup open over the board, so tests that click pieces first call
// ClosePopupWithNo; those about quitting, pausing, pictures or the camera leave it open.
class TestSceneWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open(
            [this] { return std::make_unique<GameApp>(SdlWindowDriver::WindowOptions(_dataDir.Path())); },
            "Test");
        // A skip or a fatal failure inside Open returns only from Open itself, so without this
        // check SetUp would go on to an app that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        app = &window.App();
        scene = TestScene::Instance();
        ASSERT_NE(scene, nullptr);
    }

    // GoogleTest runs this even after SetUp skipped or failed, so it uses only the window and not
    // app or scene, which may still be null. After it both pointers are stale.
    void TearDown() override { window.Close(); }

    Engine& GetEngine() { return app->GetEngine(); }
    Camera& MainCamera() { return *GetEngine().GetMainCamera(); }

    void RunFor(double seconds) { window.RunFor(seconds); }
    void Click(const Vector2& screenPoint) { window.ClickAt(screenPoint); }
    void Touch(const Vector2& screenPoint) { window.Touch(screenPoint); }
    void PressKey(SDL_Keycode key) { window.PressKey(key); }
    void PushWindowEvent(Uint8 windowEvent) { window.PushWindowEvent(windowEvent); }
    Uint32 DrawnColourAt(const Vector2& point) { return window.DrawnColourAt(point); }

    // Where the piece's picture is drawn: the centre of its model, and a
    // point near the top of it.
    Vector2 DrawnCentre(const ChessBody& body) {
        // Child 0 of a body is taken to be its model, so the order of a piece's children matters
        // to both helpers here.
        const Transform& model = body.GetGameObject().GetChild(0).GetTransform();
        const Vector3 point = MainCamera().WorldToScreenPoint(model.GetPosition());
        return {point.x, point.y};
    }
    Vector2 DrawnNearTop(const ChessBody& body) {
        const Transform& model = body.GetGameObject().GetChild(0).GetTransform();
        // The offset follows the camera's up axis rather than the world's, so the point moves
        // straight up on the screen however the camera is tilted. With a model scale of 2 it lies
        // 0.8 above the centre, short of the 1.0 where a unit-high picture centred there would
        // end.
        const Vector3 up = MainCamera().GetTransform().GetUp() * (model.GetLossyScale().y * 0.4f);
        const Vector3 point = MainCamera().WorldToScreenPoint(model.GetPosition() + up);
        return {point.x, point.y};
    }

    // Looks the piece up by the coordinates in its rules data, not by where its body stands. Dead
    // pieces are skipped, so one whose data still names the square cannot be returned in place of
    // the living one. An empty square gives null, which callers assert against.
    ChessBody* BodyAt(int x, int y) {
        for (const auto& [id, body] : scene->GetBoard()->GetChessBodies()) {
            const ChessData* chess = body->GetChessData();
            if (!chess->_isDead && chess->_x == x && chess->_y == y) return body;
        }
        return nullptr;
    }

    // Answers through the same mouse path as a user: the button's screen rectangle gives its
    // centre, and the frames run afterwards let the popup go before the check.
    void ClosePopupWithNo() {
        GameObject* no = GetEngine().FindObject("Canvas/PopupYesNo/Dialog/ContentPanel/NoBt");
        ASSERT_NE(no, nullptr);
        const Rect rect = no->GetComponent<RectTransform>()->GetScreenRect();
        Click({rect.x + rect.width / 2, rect.y + rect.height / 2});
        RunFor(0.1);
        ASSERT_EQ(scene->GetPopup(), nullptr);
    }

    // One directory per test process: the window tests run in parallel.
    TestTempDir _dataDir;
    // Declared after _dataDir and therefore destroyed before it, so the directory outlives the
    // window that uses it.
    SdlWindowDriver window;
    // Neither this pointer nor scene owns anything; both are set in SetUp once the window is open.
    GameApp* app = nullptr;
    TestScene* scene = nullptr;
};

TEST_F(TestSceneWindow, ThePopupAnswersAClickOnItsButtonAndKeepsClicksOffTheBoard) {
    ChessBody* pawn = BodyAt(4, 2);
    ASSERT_NE(pawn, nullptr);
    // The popup's backdrop covers the board: a click there selects nothing.
    Click(DrawnCentre(*pawn));
    // A selection that came a few frames late would also show up here.
    RunFor(0.1);
    EXPECT_EQ(scene->GetSelected(), nullptr);

    ClosePopupWithNo();
    // Reads the newest log line, so nothing else may be logged between the answer and this check.
    EXPECT_EQ(TeskUuiLogText::GetMessages().back(), "Popup answer: No");
}

TEST_F(TestSceneWindow, ClickingAPieceRaisesItAndMarksItsMoves) {
    ClosePopupWithNo();
    ChessBody* pawn = BodyAt(4, 2);
    ASSERT_NE(pawn, nullptr);
    Click(DrawnCentre(*pawn));
    // No frames are run in between, so the selection must be in place by the time Click returns.
    EXPECT_EQ(scene->GetSelected(), pawn);
    EXPECT_TRUE(pawn->IsSelected());
    EXPECT_FALSE(pawn->IsTappable());
    // The raise is animated, so its height is compared only after the full duration plus a margin
    // of 0.1 s.
    RunFor(ChessBody::kSelectSeconds + 0.1);
    EXPECT_NEAR(pawn->GetTransform().GetPosition().y, ChessBody::kSelectHeight, 1e-4f);
    // A pawn moves one square forward: from (4, 2) the mark on (4, 3) is on, while the one on (4,
    // 4) stays off.
    EXPECT_TRUE(scene->GetBoard()->GetMoveTarget(4, 3)->GetGameObject().IsActiveInHierarchy());
    EXPECT_FALSE(scene->GetBoard()->GetMoveTarget(4, 4)->GetGameObject().IsActiveInHierarchy());

    // Another piece of the side to move takes the selection over.
    ChessBody* knight = BodyAt(1, 0);
    ASSERT_NE(knight, nullptr);
    Click(DrawnCentre(*knight));
    EXPECT_EQ(scene->GetSelected(), knight);
    // The pawn needs the same time to sink back, so its state and height are checked after the
    // wait, while the new selection is checked at once.
    RunFor(ChessBody::kSelectSeconds + 0.1);
    EXPECT_FALSE(pawn->IsSelected());
    EXPECT_NEAR(pawn->GetTransform().GetPosition().y, 0.0f, 1e-4f);
}

TEST_F(TestSceneWindow, ATouchSelectsAPieceLikeAClick) {
    ClosePopupWithNo();
    ChessBody* rook = BodyAt(0, 0);
    ASSERT_NE(rook, nullptr);
    // Goes in as a touch instead of a mouse click and must end in the same selection, again
    // without extra frames.
    Touch(DrawnCentre(*rook));
    EXPECT_EQ(scene->GetSelected(), rook);
    EXPECT_TRUE(rook->IsSelected());
}

TEST_F(TestSceneWindow, KeysToggleTheBlockScreenAndAskBeforeExiting) {
    ClosePopupWithNo();
    PressKey(SDLK_b);
    EXPECT_TRUE(scene->IsBlockScreenShown());
    // The object is in the scene only while the block screen is shown, so looking it up by path
    // tells both states apart.
    EXPECT_NE(GetEngine().FindObject("Canvas/BlockScreen"), nullptr);
    // Clicks do not reach the board behind the block screen.
    ChessBody* pawn = BodyAt(4, 2);
    ASSERT_NE(pawn, nullptr);
    Click(DrawnCentre(*pawn));
    EXPECT_EQ(scene->GetSelected(), nullptr);
    PressKey(SDLK_b);
    EXPECT_FALSE(scene->IsBlockScreenShown());
    EXPECT_EQ(GetEngine().FindObject("Canvas/BlockScreen"), nullptr);

    // The back key asks first, and a second press takes the question back.
    PressKey(SDLK_ESCAPE);
    // HasQuit is checked after both presses, because neither opening the question nor taking it
    // back may end the app.
    ASSERT_NE(scene->GetPopup(), nullptr);
    EXPECT_FALSE(GetEngine().HasQuit());
    PressKey(SDLK_ESCAPE);
    RunFor(0.1);
    EXPECT_EQ(scene->GetPopup(), nullptr);
    EXPECT_FALSE(GetEngine().HasQuit());
}

TEST_F(TestSceneWindow, MinimisingPausesAndRestoringResumes) {
    const Application& application = GetEngine().GetApplication();
    EXPECT_FALSE(application.IsPaused());
    // The event is pushed by hand rather than by minimising the real window, so the result does
    // not hang on a window manager. The pause state must have changed when the call returns.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(application.IsPaused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(application.IsPaused());
}

// Binary mode keeps the picture's bytes unchanged on every platform. A file that cannot be opened
// gives an empty vector, which LoadTexture answers with null, so the caller's assertion catches
// it.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TestSceneWindow, PicturesLoadFromPngJpegAndSvgAndNothingElse) {
    // Width and height differ, so a loader that swapped them would fail the size checks below.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 40, 40, 255));
    const std::filesystem::path png = _dataDir.Path() / "picture.png";
    const std::filesystem::path jpg = _dataDir.Path() / "picture.jpg";
    ASSERT_EQ(IMG_SavePNG(picture, png.c_str()), 0) << IMG_GetError();
    ASSERT_EQ(IMG_SaveJPG(picture, jpg.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(picture);

    IRenderBackend& renderer = app->GetBackend().Renderer();
    for (const auto& path : {png, jpg}) {
        const auto texture = renderer.LoadTexture(path.filename().string(), ReadFile(path));
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_EQ(texture->GetWidth(), 24);
        EXPECT_EQ(texture->GetHeight(), 16);
    }
    const auto svg = renderer.LoadTexture(
        "svg", ReadFile(std::filesystem::path(THAICHESS_RESOURCES_DIR) / "Image/Piece/Ivory_Pawn.svg"));
    ASSERT_NE(svg, nullptr);
    // An SVG is turned into pixels on loading, so these numbers pin the size the loader gives this
    // picture.
    EXPECT_EQ(svg->GetWidth(), 256);
    EXPECT_EQ(svg->GetHeight(), 104);
    // Data in no known picture format, and no data at all, must come back as null rather than as
    // an exception or an empty texture.
    EXPECT_EQ(renderer.LoadTexture("text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}),
              nullptr);
    EXPECT_EQ(renderer.LoadTexture("empty", {}), nullptr);
}

TEST_F(TestSceneWindow, ANarrowerWindowWidensTheFieldOfViewToKeepTheBoardInView) {
    EXPECT_NEAR(MainCamera().GetFieldOfView(), TestScene::kReferenceFov, 0.01f);
    // Resizes the native window directly, so the new size has to reach the engine through the
    // backend during the frames that follow.
    SDL_SetWindowSize(app->GetBackend().GetWindow().GetNative(), 960, 720);
    RunFor(0.3);
    // Checked first, so a resize that did not happen is reported as such and not as a wrong field
    // of view.
    ASSERT_EQ(GetEngine().GetScreen().GetWidth(), 960);
    // 4:3 against the 16:9 reference: the frustum is 4/3 times taller.
    const float expected =
        2.0f * std::atan(std::tan(30.0f * 3.14159265f / 180.0f) * (16.0f / 9.0f) / (4.0f / 3.0f)) * 180.0f /
        3.14159265f;
    // The reference half angle is 30 degrees. tan 30 = 0.577, times 4/3 gives 0.770, whose
    // arctangent is about 37.6 degrees, so the full angle is about 75.2. The visible width stays
    // the same and only the height grows.
    EXPECT_NEAR(MainCamera().GetFieldOfView(), expected, 0.05f);
    // The whole board, frame included, is still inside the camera's viewport.
    const Rect viewport = MainCamera().GetPixelRect();
    // The board is flat, so with its four corners inside the viewport rectangle everything between
    // them is inside too.
    for (const Vector3& corner : {Vector3(-4.4f, 0, -4.4f), Vector3(4.4f, 0, -4.4f), Vector3(-4.4f, 0, 4.4f),
                                  Vector3(4.4f, 0, 4.4f)}) {
        const Vector3 point = MainCamera().WorldToScreenPoint(corner);
        EXPECT_TRUE(viewport.Contains({point.x, point.y})) << corner.x << "," << corner.z;
    }
}

TEST_F(TestSceneWindow, ClosingTheWindowQuits) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 only if the event was queued; 0 would mean that a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // One frame must carry the event from SDL's queue to the engine. Unlike the back key, closing
    // the window asks no question.
    app->StepPaced();
    EXPECT_TRUE(GetEngine().HasQuit());
}

TEST_F(TestSceneWindow, APieceOfTheSideNotToMoveCannotBeSelected) {
    ClosePopupWithNo();
    // Square (4, 5) holds a pawn of Player2, while the first turn belongs to Player1.
    ChessBody* foe = BodyAt(4, 5);
    ASSERT_NE(foe, nullptr);
    Click(DrawnCentre(*foe));
    RunFor(0.1);
    EXPECT_EQ(scene->GetSelected(), nullptr);
    EXPECT_FALSE(foe->IsSelected());
}

TEST_F(TestSceneWindow, ClickingAMarkPlaysTheMove) {
    ClosePopupWithNo();
    ChessBody* pawn = BodyAt(4, 2);
    ASSERT_NE(pawn, nullptr);
    Click(DrawnCentre(*pawn));
    // Fatal, because without a selected pawn there is no mark to click and the later checks would
    // mislead.
    ASSERT_EQ(scene->GetSelected(), pawn);
    RunFor(ChessBody::kSelectSeconds + 0.1);
    const Vector3 square = BoardBodyCtrl::SquarePosition(4, 3);
    // The mark is aimed at through its square's position on the board, so the click also tests
    // that marks lie where SquarePosition puts them.
    const Vector3 mark = MainCamera().WorldToScreenPoint(square);
    Click({mark.x, mark.y});
    RunFor(0.5);
    // The move is checked in the rules data first, then in the body's position, then in the turn.
    EXPECT_EQ(pawn->GetChessData()->_y, 3);
    EXPECT_NEAR(pawn->GetTransform().GetPosition().z, square.z, 1e-3f);
    EXPECT_EQ(scene->GetChessCtrl()._data._turnPlaySide, ThaiChessPlaySide::Player2);
    EXPECT_EQ(scene->GetSelected(), nullptr);
    // The match gave Player2 its turn once the piece had landed.
    EXPECT_TRUE(scene->GetMatch().IsTurnStarted());
    EXPECT_EQ(scene->GetChessCtrl()._board.GetMoveCount(), 1);
}

TEST_F(TestSceneWindow, EveryPieceIsHitWhereItIsDrawn) {
    ClosePopupWithNo();
    Physics& physics = GetEngine().GetPhysics();
    // Rays must be able to hit both sides, but in play the side not to move cannot be picked, so
    // its colliders are switched on by hand.
    scene->GetBoard()->EnableChessColliderByPlayer(ThaiChessPlaySide::Player2, true);
    int checked = 0;
    for (const auto& [id, body] : scene->GetBoard()->GetChessBodies()) {
        for (const Vector2& point : {DrawnCentre(*body), DrawnNearTop(*body)}) {
            const auto hit = physics.Raycast(MainCamera().ScreenPointToRay(point));
            ASSERT_TRUE(hit.has_value()) << "nothing hit at piece " << id;
            // Compares object identity: a neighbour's collider reaching in front of the point
            // would be hit first and fail here.
            EXPECT_EQ(&hit->collider->GetGameObject(), &body->GetGameObject()) << "piece " << id;
            ++checked;
        }
    }
    // 32 pieces with two points each. The count also keeps the test from passing on an empty
    // board.
    EXPECT_EQ(checked, 64);
}

TEST_F(TestSceneWindow, WhatAClickHitsIsWhatTheRendererDrewThere) {
    ClosePopupWithNo();
    for (const auto& [id, body] : scene->GetBoard()->GetChessBodies()) {
        const Vector2 point = DrawnCentre(*body);
        const Uint32 withPiece = DrawnColourAt(point);
        // The same pixel is read with and without the piece. If another picture covered the point,
        // hiding this piece would change nothing and the check would fail.
        body->GetGameObject().SetActive(false);
        const Uint32 withoutPiece = DrawnColourAt(point);
        // Shown again before the next piece, so each comparison is made on the full board.
        body->GetGameObject().SetActive(true);
        EXPECT_NE(withPiece, withoutPiece) << "piece " << id << " is not drawn where a click would hit it";
    }
}

}  // namespace
