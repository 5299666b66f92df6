#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/ClientManager.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskPref.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/UiToolkit.h"
#include "play/board/BoardBodyCtrl.h"
#include "play/board/ChessBody.h"
#include "play/board/ChessMoveTargetBody.h"
#include "play/panels/EndGameUI.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "rules/match/ChessMatchClock.h"
#include "support/TestTempDir.h"
#include "ui/bootstrap/PresentationSetup.h"

using namespace platform;

// The play scene on the headless backend, opened the way the developer
// entry opens it, with its match on a manual clock. The client manager's
// request for the server information is never answered (the HTTP client's
// completions are held back): an offline match needs no server, and no
// connection popup comes over the board.
class PlaySceneFixture : public ::testing::Test {
protected:
    void TearDown() override {
        _app.reset();
        // The preference store is process-wide; the next test starts afresh.
        TeskPref::Clear();
    }

    void Open(ThaiChessPlayMode mode, ThaiChessPlaySide side = ThaiChessPlaySide::None, int32_t minutes = 0,
              ThaiChessAIPlayer aiPlayer = ThaiChessAIPlayer::None) {
        std::filesystem::create_directories(dir.Path() / "data");
        if (!config.empty())
            TestTempDir::WriteText(dir.Path() / "data" / "AppConfig.json", TeskJson::ToText(config));
        HeadlessOptions headlessOptions;
        headlessOptions.resourcesPath = THAICHESS_RESOURCES_DIR;
        headlessOptions.persistentDataPath = (dir.Path() / "data").string();
        _app = std::make_unique<HeadlessEngine>(headlessOptions);
        engine = &_app->GetEngine();
        engine->SetErrorHandler([this](std::string_view message) { engineErrors.emplace_back(message); });
        driver = std::make_unique<UiDriver>(*_app, PointerDevice::Mouse);
        UiToolkit::Install(*engine);
        PresentationSetup::Install(*engine);

        PlaySceneOptions options;
        options.mode = mode;
        options.side = side;
        options.minutes = minutes;
        options.aiPlayer = aiPlayer;
        options.clock = &clock;
        HttpClient::Options http;
        http.post = [](std::function<void()>) {};
        options.managerOptions.http = std::make_shared<HttpClient>(http);
        options.managerOptions.deviceId = "play-test";
        SceneLoader& loader = engine->GetSceneLoader();
        loader.RegisterScene("Play", "Scene/Play", [options](GameObject& controller) {
            controller.AddComponent<PlayScene>(options);
        });
        loader.RegisterScene("Login", "Scene/Login");
        loader.LoadScene("Play");
        for (int i = 0; i < 600 && !(PlayScene::Instance() && PlayScene::Instance()->IsLoadFin()); ++i)
            _app->Step(0.05f);
        ASSERT_NE(PlayScene::Instance(), nullptr);
        ASSERT_TRUE(Scene().IsLoadFin());
    }

    PlayScene& Scene() { return *PlayScene::Instance(); }
    ChessMatchSession& Match() { return *Scene().GetMatch(); }
    const ChessGameData& Data() { return Match().GetCtrl()._data; }
    BoardBodyCtrl& Board() { return *Scene().GetBoard(); }
    ClientManager& Manager() { return *ClientManager::Instance(); }

    void Step(float seconds = HeadlessEngine::kFrameSeconds) { _app->Step(seconds); }
    void StepFor(float seconds) { _app->StepFor(seconds); }

    // Taps a square where it is drawn, through the input bindings, and
    // lets the scene react.
    void Tap(const std::string& square) {
        const auto sq = ThaiChessNotation::ParseSquare(square);
        ASSERT_TRUE(sq) << square;
        const auto point = Scene().SquareScreenPoint(sq->_x, sq->_y);
        ASSERT_TRUE(point) << square << " is not in view";
        driver->TapAt(*point);
        Step();
    }
    // Taps `from` then `to`, then waits for the piece to land.
    void PlayMove(const std::string& from, const std::string& to) {
        Tap(from);
        Tap(to);
        StepFor(0.5f);
    }
    ChessBody* BodyAt(const std::string& square) {
        const auto sq = ThaiChessNotation::ParseSquare(square);
        const ChessData* chess = sq ? Match().GetCtrl()._board.GetChessDataOnBoard(sq->_x, sq->_y) : nullptr;
        return chess ? Board().GetChessBody(chess->_id) : nullptr;
    }
    // The game of `fen` in its record form, written as the developer save
    // file and loaded into the scene.
    void LoadFen(const std::string& fen) {
        ThaiChessCtrl ctrl;
        ctrl.Init();
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Load(ctrl, fen, error)) << error;
        WriteSave(ctrl.Save());
        ASSERT_TRUE(Scene().LoadSaveFile(error)) << error;
        Step();
    }
    void WriteSave(const JsonNode& game) {
        JsonNode save = JsonNode::object();
        save["game"] = game;
        std::filesystem::create_directories(Scene().GetSaveDir());
        TeskJson::SaveToFile(Scene().GetSaveDir() + PlayScene::kSaveFileName, TeskJson::ToText(save));
    }
    bool Shown(const std::string& path) { return driver->IsShown(path); }
    bool Click(const std::string& path) {
        const bool clicked = driver->Click(path);
        EXPECT_TRUE(clicked) << path << ": " << driver->GetLastError();
        return clicked;
    }

    TestTempDir dir;
    // Written as the client's AppConfig.json when not empty.
    JsonNode config = JsonNode::object();
    ChessManualClock clock{1000000};
    std::unique_ptr<HeadlessEngine> _app;
    Engine* engine = nullptr;
    std::unique_ptr<UiDriver> driver;
    std::vector<std::string> engineErrors;
};
