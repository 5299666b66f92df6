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

#include "SdlWindowDriver.h"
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
#include "play/panels/SettingsUI.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "support/TestTempDir.h"

using namespace platform;

namespace {

// Each test runs once per language, which GetParam() supplies. Open has to come first in a test,
// followed by a check of IsSkipped(), because Scene() dereferences the play scene's instance and
// there is none without a window.
class PlaySceneWindow : public ::testing::TestWithParam<const char*> {
protected:
    // The window closes first, while the preferences are still in place. TeskPref is shared by the
    // whole process, so clearing it keeps one test's language out of the next.
    void TearDown() override {
        window.Close();
        TeskPref::Clear();
    }

    // Starts the game directly in the play scene. The preference file with the language is written
    // before the app is built, because the test expects the client to come up in that language.
    void Open(ThaiChessPlayMode mode, ThaiChessPlaySide side) {
        const std::filesystem::path data = dir.Path() / "data";
        std::filesystem::create_directories(data / "_persist");
        JsonNode prefs = JsonNode::object();
        prefs["lang"] = GetParam();
        TestTempDir::WriteText(data / "_persist" / "pref.json", TeskJson::ToText(prefs));
        PlaySceneOptions play;
        play.mode = mode;
        play.side = side;
        HttpClient::Options http;
        // The post function discards whatever it is handed, so work passed to it does not run
        // during these tests.
        http.post = [](std::function<void()>) {};
        play.managerOptions.http = std::make_shared<HttpClient>(http);
        window.Open([&] { return std::make_unique<GameApp>(SdlWindowDriver::WindowOptions(data), play); },
                    "Play");
        // A skip or a failed assertion inside window.Open returns from that call alone, so it has
        // to be checked here before the scene is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(PlayScene::Instance(), nullptr);
    }

    PlayScene& Scene() { return *PlayScene::Instance(); }
    void RunFor(double seconds) { window.RunFor(seconds); }
    void ClickControl(const std::string& path) { window.ClickControl(path); }

    // Goes from square text to board position to screen point and then sends a real click. The
    // scene supplies the point, so the same square name works whichever side the board is seen
    // from.
    void ClickSquare(const std::string& square) {
        const auto sq = ThaiChessNotation::ParseSquare(square);
        ASSERT_TRUE(sq);
        const auto point = Scene().SquareScreenPoint(sq->_x, sq->_y);
        ASSERT_TRUE(point) << square;
        window.ClickAt(*point);
    }

    // Sets up a position the way a player would resume a game: the FEN fills a separate
    // controller, its state is written as the scene's save file, and the scene loads that file.
    // The frames afterwards let the board catch up before the next click.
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

    // Adds the language to the name, so the two runs do not overwrite each other: "check" becomes
    // play_check_en or play_check_th.
    void Shot(const std::string& name) { window.Shot("play_" + name + "_" + GetParam(), dir.Path()); }

    TestTempDir dir;
    SdlWindowDriver window;
};

TEST_P(PlaySceneWindow, OneDeviceGameFromTheStartToTheEnd) {
    ASSERT_NO_FATAL_FAILURE(Open(ThaiChessPlayMode::Local, ThaiChessPlaySide::Player1));
    // A skip is not a fatal failure, so the macro above lets it through and it needs its own
    // check.
    if (IsSkipped()) return;
    EXPECT_EQ(ClientManager::Instance()->_settingsData._lang, GetParam());
    EXPECT_EQ(TeskLang::Translate("SID_PROPOSE").empty(), false);
    Shot("start_p1");

    // In Thai chess the pawns start on the third rank, so e3 holds one of Player1's and e4 in
    // front of it is free. The first click selects, the second moves.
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

    // Rook a1 has an open file to a8, and from there an empty rank to the king on e8, so this one
    // move gives check and passes the turn to Player2.
    LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    ClickSquare("a1");
    ClickSquare("a8");
    RunFor(0.45);
    ASSERT_EQ(Scene().GetMatch()->GetTurnPlaySide(), ThaiChessPlaySide::Player2);
    Shot("check");

    // A lone king against king and rook with no pawns left, and the lone king's side to move: a
    // position in which counting may be started. The button asks first, so counting begins with
    // the Yes click.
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
    ASSERT_NO_FATAL_FAILURE(Open(ThaiChessPlayMode::AI, ThaiChessPlaySide::Player2));
    if (IsSkipped()) return;
    EXPECT_EQ(Scene().GetViewPlaySide(), ThaiChessPlaySide::Player2);
    RunFor(1.0);  // the computer opens
    EXPECT_EQ(Scene().GetMoveCount(), 1u);
    Shot("start_p2");
    // Player2's own piece is picked where it is drawn.
    ClickSquare("e6");
    // This checks that drawing and clicking agree for the turned board. Were the point worked out
    // from Player1's view, e6 would land half a turn away on d3, in Player1's half.
    ASSERT_NE(Scene().GetSelectedChess(), nullptr);
    EXPECT_EQ(Scene().GetSelectedChess()->GetChessData()->_playSide, ThaiChessPlaySide::Player2);
}

// Both forms of the settings panel: the play scene's own, and the lobby's
// built from the same template over the board.
TEST_P(PlaySceneWindow, TheSettingsPanelInItsPlayAndLobbyForms) {
    ASSERT_NO_FATAL_FAILURE(Open(ThaiChessPlayMode::Local, ThaiChessPlaySide::Player1));
    if (IsSkipped()) return;
    const std::string rows = "Canvas/SettingsUI/Dialog/ContentPanel/";
    ClickControl("Canvas/SettingsBt");
    RunFor(0.2);
    GameObject* panel = window.GetEngine().FindObject("Canvas/SettingsUI");
    ASSERT_NE(panel, nullptr);
    GameObject* langRow = panel->Find("Dialog/ContentPanel/LangRow");
    ASSERT_NE(langRow, nullptr);
    // The language row is hidden during play; the lobby form further down uses it to switch the
    // language.
    EXPECT_FALSE(langRow->IsActiveSelf());
    Shot("settings_play");
    ClickControl(rows + "FrameRateRow/Dropdown");
    RunFor(0.2);
    Shot("settings_play_framerate");
    // List entries are named by index and caption, so both have to match what the dropdown offers.
    ClickControl(rows + "FrameRateRow/Dropdown/Template/Viewport/Content/Item 2: 60");
    RunFor(0.1);
    EXPECT_EQ(ClientManager::Instance()->_settingsData._frameRate, 60);
    ClickControl("Canvas/SettingsUI/Dialog/CloseBt");
    RunFor(0.1);

    GameObject* canvas = window.GetEngine().FindObject("Canvas");
    GameObject* lobby = window.GetEngine().InstantiatePath("UI/Play/SettingsUI", canvas);
    ASSERT_NE(lobby, nullptr);
    // Renamed so that paths to this copy cannot be mistaken for the play scene's own
    // Canvas/SettingsUI.
    lobby->SetName("LobbySettings");
    auto& ui = lobby->AddComponent<SettingsUI>();
    int langChanges = 0;
    SettingsUI::Actions actions;
    actions.onLangChanged = [&] { ++langChanges; };
    ui.Init(ClientManager::Instance()->_settingsData, TCScene::Home, false, std::move(actions));
    ui.ShowUI(true);
    RunFor(0.2);
    Shot("settings_lobby");
    const std::string lobbyRows = "Canvas/LobbySettings/Dialog/ContentPanel/";
    ClickControl(lobbyRows + "GraphicsRow/Dropdown");
    RunFor(0.2);
    Shot("settings_lobby_graphics");
    // The caption is part of the object's name and is translated, so the path has to be built in
    // the language now shown.
    ClickControl(lobbyRows + "GraphicsRow/Dropdown/Template/Viewport/Content/Item 4: " +
                 TeskLang::Translate("SID_VERY_HIGH"));
    RunFor(0.1);
    EXPECT_EQ(ClientManager::Instance()->_settingsData._graphicsInd, 4);
    // The other language, asked first.
    const int other = std::string(GetParam()) == "en" ? 1 : 0;
    ClickControl(lobbyRows + "LangRow/Dropdown");
    RunFor(0.2);
    // In the "en" run other is 1, so entry 1 is chosen and "th" is expected afterwards; the "th"
    // run takes entry 0 and expects "en".
    ClickControl(lobbyRows + "LangRow/Dropdown/Template/Viewport/Content/Item " + std::to_string(other) +
                 ": " + SettingsUI::LanguageCaptions().at(other));
    RunFor(0.2);
    Shot("settings_lobby_langpopup");
    ClickControl("Canvas/PopupYesNo/Dialog/ContentPanel/YesBt");
    RunFor(0.2);
    EXPECT_EQ(langChanges, 1);
    EXPECT_EQ(ClientManager::Instance()->_settingsData._lang, other == 1 ? "th" : "en");
    Shot("settings_lobby_after_lang");
}

// The generator puts the language at the end of each test's name in place of an index.
INSTANTIATE_TEST_SUITE_P(Languages, PlaySceneWindow, ::testing::Values("en", "th"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
