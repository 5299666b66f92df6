// The play scene in a real SDL window: clicks travel as SDL mouse events
// through the backend, the input bindings and the scene, and each step is
// saved as a picture (to $THAICHESS_SCREENSHOT_DIR when it is set). Skipped
// where no display can be opened (run under xvfb-run).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "client/ClientManager.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/time/GameTime.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/board/ChessBody.h"
#include "play/panels/EndGameUI.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "support/TestTempDir.h"

using namespace platform;

namespace {

class PlaySceneWindow : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        app.reset();
        TeskPref::Clear();
    }

    void Open(ThaiChessPlayMode mode, ThaiChessPlaySide side) {
        const std::filesystem::path data = dir.Path() / "data";
        std::filesystem::create_directories(data / "_persist");
        JsonNode prefs = JsonNode::object();
        prefs["lang"] = GetParam();
        TestTempDir::WriteText(data / "_persist" / "pref.json", TeskJson::ToText(prefs));
        SdlOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        options.persistentDataPath = data.string();
        options.renderer = SdlRendererKind::Software;
        options.audio = false;
        PlaySceneOptions play;
        play.mode = mode;
        play.side = side;
        HttpClient::Options http;
        http.post = [](std::function<void()>) {};
        play.managerOptions.http = std::make_shared<HttpClient>(http);
        try {
            app = std::make_unique<GameApp>(options, play);
        } catch (const SdlUnavailableError& e) {
            GTEST_SKIP() << e.what();
        }
        ASSERT_TRUE(app->LoadScene("Play"));
        ASSERT_TRUE(app->RunUntilSettled(30.0)) << "the play scene did not settle";
        ASSERT_NE(PlayScene::Instance(), nullptr);
    }

    PlayScene& Scene() { return *PlayScene::Instance(); }

    void RunFor(double seconds) {
        Engine& engine = app->GetEngine();
        const double until = engine.GetTime().GetTime() + seconds;
        while (engine.GetTime().GetTime() < until) app->StepPaced();
    }

    // A left click at an engine screen point (pixels from the bottom-left).
    void ClickAt(const Vector2& screenPoint) {
        SdlWindow& window = app->GetBackend().GetWindow();
        const int x = static_cast<int>(screenPoint.x / window.GetPixelScaleX());
        const int y = static_cast<int>((static_cast<float>(window.GetHeight()) - screenPoint.y) /
                                       window.GetPixelScaleY());
        const Uint32 windowId = SDL_GetWindowID(window.GetNative());
        SDL_Event motion{};
        motion.motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = windowId;
        motion.motion.x = x;
        motion.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
        for (Uint32 type :
             {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
            SDL_Event button{};
            button.button.type = type;
            button.button.windowID = windowId;
            button.button.button = SDL_BUTTON_LEFT;
            button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            button.button.clicks = 1;
            button.button.x = x;
            button.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&button), 1) << SDL_GetError();
            app->StepPaced();
        }
    }

    void ClickSquare(const std::string& square) {
        const auto sq = ThaiChessNotation::ParseSquare(square);
        ASSERT_TRUE(sq);
        const auto point = Scene().SquareScreenPoint(sq->_x, sq->_y);
        ASSERT_TRUE(point) << square;
        ClickAt(*point);
    }

    void ClickControl(const std::string& path) {
        GameObject* object = app->GetEngine().FindObject(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->IsActiveInHierarchy()) << path;
        const auto* rect = object->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        const Rect screen = rect->GetScreenRect();
        ClickAt({screen.x + screen.width / 2, screen.y + screen.height / 2});
    }

    void LoadFen(const std::string& fen) {
        ThaiChessCtrl ctrl;
        ctrl.Init();
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Load(ctrl, fen, error)) << error;
        JsonNode save = JsonNode::object();
        save["game"] = ctrl.Save();
        std::filesystem::create_directories(Scene().GetSaveDir());
        TestTempDir::WriteText(Scene().GetSaveDir() + PlayScene::kSaveFileName, TeskJson::ToText(save));
        ASSERT_TRUE(Scene().LoadSaveFile(error)) << error;
        RunFor(0.4);
    }

    void Shot(const std::string& name) {
        const char* env = std::getenv("THAICHESS_SCREENSHOT_DIR");
        const std::filesystem::path folder = env && *env ? std::filesystem::path(env) : dir.Path();
        std::filesystem::create_directories(folder);
        const std::string path = (folder / ("play_" + name + "_" + GetParam() + ".png")).string();
        std::string error;
        ASSERT_TRUE(app->SaveScreenshot(path, error)) << error;
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }

    TestTempDir dir;
    std::unique_ptr<GameApp> app;
};

TEST_P(PlaySceneWindow, OneDeviceGameFromTheStartToTheEnd) {
    Open(ThaiChessPlayMode::Local, ThaiChessPlaySide::Player1);
    EXPECT_EQ(ClientManager::Instance()->_settingsData._lang, GetParam());
    EXPECT_EQ(TeskLang::Translate("SID_PROPOSE").empty(), false);
    Shot("start_p1");

    ClickSquare("e3");
    ASSERT_NE(Scene().GetSelectedChess(), nullptr);
    EXPECT_EQ(ThaiChessNotation::SquareText(Scene().GetSelectedChess()->GetChessData()->_x,
                                            Scene().GetSelectedChess()->GetChessData()->_y),
              "e3");
    RunFor(0.4);
    Shot("selected");
    ClickSquare("e4");
    RunFor(0.5);
    EXPECT_EQ(Scene().GetMoveCount(), 1u);

    LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    ClickSquare("a1");
    ClickSquare("a8");
    RunFor(0.45);
    ASSERT_EQ(Scene().GetMatch()->GetTurnPlaySide(), ThaiChessPlaySide::Player2);
    Shot("check");

    LoadFen("7k/8/8/8/8/8/8/R2K4 b - - 0 1");
    ClickControl("Canvas/StartCountingBt");
    ClickControl("Canvas/PopupYesNo/Dialog/ContentPanel/YesBt");
    ASSERT_TRUE(Scene().GetMatch()->GetCtrl()._data.IsCounting());
    RunFor(0.3);
    Shot("counting");

    ClickControl("Canvas/ProposeBt");
    ClickControl("Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt");
    ASSERT_TRUE(Scene().GetMatch()->IsOver());
    RunFor(0.3);
    ASSERT_TRUE(Scene().GetEndGameUI()->IsPanelShown());
    Shot("end");
}

TEST_P(PlaySceneWindow, AgainstTheComputerAsPlayer2TheBoardIsSeenFromPlayer2) {
    Open(ThaiChessPlayMode::AI, ThaiChessPlaySide::Player2);
    EXPECT_EQ(Scene().GetViewPlaySide(), ThaiChessPlaySide::Player2);
    RunFor(1.0);  // the computer opens
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    Shot("start_p2");
    // Player2's own piece is picked where it is drawn.
    ClickSquare("e6");
    ASSERT_NE(Scene().GetSelectedChess(), nullptr);
    EXPECT_EQ(Scene().GetSelectedChess()->GetChessData()->_playSide, ThaiChessPlaySide::Player2);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlaySceneWindow, ::testing::Values("en", "th"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
