// Frame time, processor use and memory of the developer test scene in a real
// SDL window (run under xvfb-run on machines without a display).
//
//   TestSceneFrame/<renderer>/static    frames in which nothing changes
//   TestSceneFrame/<renderer>/redrawn   every frame drawn and presented
//   TestScene60fps/<renderer>           10 s at 60 frames per second while a
//                                       piece is raised or lowered once a
//                                       second (0.3 s of animation, so about a
//                                       third of the frames are drawn anew)
//   PlaySceneJump/<renderer>            frames of the play scene (one device)
//                                       while a pawn jumps back and forth
//                                       between two squares, every frame drawn
//   StoreScroll/<renderer>              frames of the home scene's store with a
//                                       store-sized list (60 offers showing
//                                       every store picture) scrolled by 6
//                                       units a frame, every frame drawn
// Counters: work_ms (one frame's Step, without the wait for the next frame),
// draw_ms / present_ms (the renderer's share), update_ms (the rest: the
// scene's components, layout and the list's culling), cpu_pct (processor time of the
// whole process over wall time, all threads), rss_mb (memory the process
// holds), skipped_pct (frames that were not drawn again). renderer 0 is
// SDL's software renderer, 1 the default choice (the GPU renderer when there
// is one; under Xvfb that is OpenGL on Mesa's software rasteriser). Memory
// grows once a GPU driver has been loaded, so compare rss_mb within one
// renderer, or run one benchmark per process (--benchmark_filter).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/testscene/TestScene.h"
#include "client/ClientManager.h"
#include "framework/json/TeskJson.h"
#include "home/load/HomeLoader.h"
#include "home/scene/HomeScene.h"
#include "home/store/StoreUI.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/tween/TweenManager.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "platform/ui/control/ScrollRect.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/board/BoardBodyCtrl.h"
#include "play/board/ChessBody.h"
#include "play/scene/PlayScene.h"
#include "rules/ChessMoveData.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiPopup.h"

using namespace platform;

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The test scene, settled, with its popup answered so the board takes clicks.
std::unique_ptr<GameApp> OpenTestScene(benchmark::State& state, SdlRendererKind renderer) {
    SdlOptions options;
    options.resourcesPath = THAICHESS_RESOURCES_DIR;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "thaichess-frame-bench").string();
    options.renderer = renderer;
    options.audio = false;
    std::unique_ptr<GameApp> app;
    try {
        app = std::make_unique<GameApp>(options);
    } catch (const SdlUnavailableError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    app->LoadScene("Test");
    if (!app->RunUntilSettled(30.0)) {
        state.SkipWithError("the test scene did not settle");
        return nullptr;
    }
    if (TeskUuiPopup* popup = TestScene::Instance()->GetPopup()) popup->OnNo();
    app->StepPaced();
    // The benchmark paces frames itself.
    app->GetEngine().GetQuality().SetVSyncCount(0);
    return app;
}

SdlRendererKind RendererOf(const benchmark::State& state) {
    return state.range(0) == 0 ? SdlRendererKind::Software : SdlRendererKind::Auto;
}

void ReportFrames(benchmark::State& state, GameApp& app, double workSeconds, double drawSeconds,
                  double presentSeconds, double cpuSeconds, double wallSeconds, int64_t frames,
                  int64_t skipped) {
    const auto count = static_cast<double>(frames);
    state.counters["work_ms"] = workSeconds / count * 1000.0;
    state.counters["draw_ms"] = drawSeconds / count * 1000.0;
    state.counters["present_ms"] = presentSeconds / count * 1000.0;
    state.counters["update_ms"] = (workSeconds - drawSeconds - presentSeconds) / count * 1000.0;
    state.counters["cpu_pct"] = wallSeconds > 0.0 ? cpuSeconds / wallSeconds * 100.0 : 0.0;
    state.counters["skipped_pct"] = static_cast<double>(skipped) / count * 100.0;
    state.counters["rss_mb"] = ResidentMegabytes();
    state.SetLabel(app.GetBackend().GetRenderer().GetName());
}

// The benchmark's loop over single frames: `beforeFrame` sets up what the
// frame shows, `redraw` draws every frame anew; the frame's Step is timed.
template <typename BeforeFrame>
void MeasureFrames(benchmark::State& state, GameApp& app, bool redraw, BeforeFrame&& beforeFrame) {
    SdlRenderer& renderer = app.GetBackend().GetRenderer();
    double work = 0.0, draw = 0.0, present = 0.0;
    int64_t frames = 0, skipped = 0;
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        beforeFrame();
        if (redraw) renderer.Invalidate();
        const auto start = std::chrono::steady_clock::now();
        app.GetEngine().Step();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        work += seconds;
        draw += renderer.GetLastFrameStats().drawSeconds;
        present += renderer.GetLastFrameStats().presentSeconds;
        skipped += renderer.GetLastFrameStats().skipped ? 1 : 0;
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    ReportFrames(state, app, work, draw, present, ProcessCpuSeconds() - cpuStart, wall, frames, skipped);
}

void TestSceneFrame(benchmark::State& state) {
    auto app = OpenTestScene(state, RendererOf(state));
    if (!app) return;
    const bool redraw = state.range(1) != 0;
    MeasureFrames(state, *app, redraw, [] {});
}

void TestScene60fps(benchmark::State& state) {
    auto app = OpenTestScene(state, RendererOf(state));
    if (!app) return;
    TestScene* scene = TestScene::Instance();
    ChessBody* pawn = nullptr;
    for (const auto& [id, body] : scene->GetBoard()->GetChessBodies()) {
        if (body->GetChessData()->_x == 4 && body->GetChessData()->_y == 2) pawn = body;
    }
    if (!pawn) {
        state.SkipWithError("no pawn on e3");
        return;
    }
    SdlRenderer& renderer = app->GetBackend().GetRenderer();
    ISystemBackend& system = app->GetBackend().System();
    constexpr int kFrames = 600;
    constexpr double kFrameSeconds = 1.0 / 60.0;
    for (auto _ : state) {
        double work = 0.0, draw = 0.0, present = 0.0;
        int64_t skipped = 0;
        const double cpuStart = ProcessCpuSeconds();
        const double wallStart = system.GetRealtime();
        double next = wallStart;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame % 60 == 0) {
                if (pawn->IsSelected()) {
                    scene->DeselectChess();
                } else {
                    scene->SelectChess(*pawn);
                }
            }
            const double start = system.GetRealtime();
            app->GetEngine().Step();
            work += system.GetRealtime() - start;
            draw += renderer.GetLastFrameStats().drawSeconds;
            present += renderer.GetLastFrameStats().presentSeconds;
            skipped += renderer.GetLastFrameStats().skipped ? 1 : 0;
            next += kFrameSeconds;
            system.SleepUntil(next);
        }
        const double wall = system.GetRealtime() - wallStart;
        state.SetIterationTime(wall);
        ReportFrames(state, *app, work, draw, present, ProcessCpuSeconds() - cpuStart, wall, kFrames,
                     skipped);
    }
}

// The play scene on one device, settled, with nothing answering the server
// information (the HTTP client's completions are held back).
std::unique_ptr<GameApp> OpenPlayScene(benchmark::State& state, SdlRendererKind renderer) {
    SdlOptions options;
    options.resourcesPath = THAICHESS_RESOURCES_DIR;
    options.persistentDataPath =
        (std::filesystem::temp_directory_path() / "thaichess-frame-bench-play").string();
    options.renderer = renderer;
    options.audio = false;
    PlaySceneOptions play;
    play.mode = ThaiChessPlayMode::Local;
    HttpClient::Options http;
    http.post = [](std::function<void()>) {};
    play.managerOptions.http = std::make_shared<HttpClient>(http);
    std::unique_ptr<GameApp> app;
    try {
        app = std::make_unique<GameApp>(options, play);
    } catch (const SdlUnavailableError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    app->LoadScene("Play");
    if (!app->RunUntilSettled(30.0)) {
        state.SkipWithError("the play scene did not settle");
        return nullptr;
    }
    app->GetEngine().GetQuality().SetVSyncCount(0);
    return app;
}

void PlaySceneJump(benchmark::State& state) {
    auto app = OpenPlayScene(state, RendererOf(state));
    if (!app) return;
    PlayScene* scene = PlayScene::Instance();
    BoardBodyCtrl* board = scene ? scene->GetBoard() : nullptr;
    ChessBody* pawn = nullptr;
    if (board) {
        for (const auto& [id, body] : board->GetChessBodies()) {
            if (body->GetChessData()->_x == 4 && body->GetChessData()->_y == 2) pawn = body;
        }
    }
    if (!pawn) {
        state.SkipWithError("no pawn on e3");
        return;
    }
    // The jump is shown without playing it into the match: the pawn's body
    // hops e3 -> e4 -> e3 ... for as long as the benchmark runs.
    ChessMoveData hop;
    // AnimateMove only reads the piece record.
    hop._chessData = const_cast<ChessData*>(pawn->GetChessData());
    bool isUp = false;
    TweenManager& tweens = app->GetEngine().GetTweens();
    MeasureFrames(state, *app, true, [&] {
        if (tweens.GetActiveCount() != 0) return;
        hop._fromX = hop._toX = 4;
        hop._fromY = isUp ? 3 : 2;
        hop._toY = isUp ? 2 : 3;
        isUp = !isUp;
        board->AnimateMove(hop, {});
    });
}

// A store-sized shop: 60 offers of coins or gems (titled by their amount),
// whose pictures run through every store picture, priced in coins and gems.
JsonNode StoreSizedShop() {
    static const char* const kPictures[] = {"sh_removeads",  "sh_resetstats",   "sh_changename",
                                            "sh_coinpack",   "sh_coinpack2",    "sh_set_ivory",
                                            "sh_set_ebony",  "sh_set_jade",     "sh_set_gold",
                                            "sh_board_teak", "sh_board_marble", "sh_board_bamboo"};
    JsonNode arr = JsonNode::array();
    for (int i = 0; i < 60; ++i) {
        JsonNode offer = JsonNode::object();
        offer["id"] = 1000 + i;
        offer["type"] = 1;
        offer["priceType"] = i % 2 == 0 ? 2 : 3;
        offer["price"] = 10 * (i + 1);
        offer["img"] = kPictures[i % std::size(kPictures)];
        offer["obtain"] = JsonNode::object();
        offer["obtain"]["ccy"] = JsonNode::object();
        offer["obtain"]["ccy"]["coin"] = 100 * (i + 1);
        offer["obtain"]["ccy"]["gem"] = 0;
        arr.push_back(offer);
    }
    JsonNode doc = JsonNode::object();
    doc["arr"] = arr;
    return doc;
}

// The home scene with its store open on that shop; no server answers (the
// HTTP client's completions are held back) and the load's block screen is
// taken away.
std::unique_ptr<GameApp> OpenStore(benchmark::State& state, SdlRendererKind renderer) {
    SdlOptions options;
    options.resourcesPath = THAICHESS_RESOURCES_DIR;
    options.persistentDataPath =
        (std::filesystem::temp_directory_path() / "thaichess-frame-bench-home").string();
    options.renderer = renderer;
    options.audio = false;
    std::unique_ptr<GameApp> app;
    try {
        app = std::make_unique<GameApp>(options);
    } catch (const SdlUnavailableError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    HttpClient::Options http;
    http.post = [](std::function<void()>) {};
    ClientManager::Options managerOptions;
    managerOptions.http = std::make_shared<HttpClient>(http);
    ClientManager& manager = ClientManager::EnsureCreated(app->GetEngine(), managerOptions);
    HomeLoader::ApplyCatalogue(manager, CatalogueKind::ShopItem, StoreSizedShop());
    app->LoadScene("Home");
    for (int i = 0; i < 120 && !HomeScene::Instance(); ++i) app->StepPaced();
    HomeScene* scene = HomeScene::Instance();
    if (!scene || !scene->GetStoreUI()) {
        state.SkipWithError("the home scene did not open");
        return nullptr;
    }
    // The fade of the scene's start.
    for (int i = 0; i < 90; ++i) app->StepPaced();
    if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
    scene->ShowStoreUI(ShopType::General);
    for (int i = 0; i < 5; ++i) app->StepPaced();
    if (scene->GetStoreUI()->GetTileIds().size() != 60) {
        state.SkipWithError("the store does not list the 60 offers");
        return nullptr;
    }
    app->GetEngine().GetQuality().SetVSyncCount(0);
    return app;
}

void StoreScroll(benchmark::State& state) {
    auto app = OpenStore(state, RendererOf(state));
    if (!app) return;
    GameObject* grid = app->GetEngine().FindObject("Canvas/StoreUI/Dialog/ContentPanel/Grid");
    ScrollRect* scroll = grid ? grid->GetComponent<ScrollRect>() : nullptr;
    RectTransform* content = scroll ? scroll->GetContent() : nullptr;
    if (!content) {
        state.SkipWithError("the store has no scroll list");
        return;
    }
    // Down the whole list and back up again, 6 canvas units a frame.
    const float range = content->GetSizeDelta().y;
    float y = 0.0f, step = 6.0f;
    MeasureFrames(state, *app, true, [&] {
        y += step;
        if (y > range || y < 0.0f) {
            step = -step;
            y += 2 * step;
        }
        content->SetAnchoredPosition({content->GetAnchoredPosition().x, y});
    });
    state.counters["rows"] = 60;
}

}  // namespace

// Software renderer first: its memory figures come before any GPU driver
// is loaded into the process.
BENCHMARK(TestSceneFrame)
    ->ArgNames({"renderer", "redrawn"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TestScene60fps)
    ->ArgNames({"renderer"})
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(PlaySceneJump)
    ->ArgNames({"renderer"})
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlaySceneJump)
    ->ArgNames({"renderer"})
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StoreScroll)
    ->ArgNames({"renderer"})
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StoreScroll)
    ->ArgNames({"renderer"})
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TestSceneFrame)
    ->ArgNames({"renderer", "redrawn"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TestScene60fps)
    ->ArgNames({"renderer"})
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
