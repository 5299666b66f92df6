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

// A window on the packaged resources without sound, its data in a folder of
// its own under the temporary directory.
SdlOptions BenchOptions(const char* dataFolder, SdlRendererKind renderer) {
    SdlOptions options;
    options.resourcesPath = THAICHESS_RESOURCES_DIR;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / dataFolder).string();
    options.renderer = renderer;
    options.audio = false;
    return options;
}

// The game, or none (the benchmark skipped) where SDL cannot open a window.
template <class... Args>
std::unique_ptr<GameApp> MakeApp(benchmark::State& state, Args&&... args) {
    try {
        return std::make_unique<GameApp>(std::forward<Args>(args)...);
    } catch (const SdlUnavailableError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// An HTTP client whose completions are held back: nothing answers.
std::shared_ptr<HttpClient> HeldBackHttp() {
    HttpClient::Options http;
    http.post = [](std::function<void()>) {};
    return std::make_shared<HttpClient>(http);
}

// Loads the scene and runs it until it settles; false (the benchmark
// skipped) when it does not within 30 s.
bool LoadSettled(benchmark::State& state, GameApp& app, const char* scene, const char* notSettled) {
    app.LoadScene(scene);
    if (app.RunUntilSettled(30.0)) return true;
    state.SkipWithError(notSettled);
    return false;
}

// The benchmark paces frames itself.
std::unique_ptr<GameApp> Unpaced(std::unique_ptr<GameApp> app) {
    app->GetEngine().GetQuality().SetVSyncCount(0);
    return app;
}

// The pawn standing on e3, or none.
ChessBody* PawnOnE3(const BoardBodyCtrl* board) {
    if (!board) return nullptr;
    for (const auto& [id, body] : board->GetChessBodies()) {
        if (body->GetChessData()->_x == 4 && body->GetChessData()->_y == 2) return body;
    }
    return nullptr;
}

// The test scene, settled, with its popup answered so the board takes clicks.
std::unique_ptr<GameApp> OpenTestScene(benchmark::State& state, SdlRendererKind renderer) {
    auto app = MakeApp(state, BenchOptions("thaichess-frame-bench", renderer));
    if (!app || !LoadSettled(state, *app, "Test", "the test scene did not settle")) return nullptr;
    if (TeskUuiPopup* popup = TestScene::Instance()->GetPopup()) popup->OnNo();
    app->StepPaced();
    return Unpaced(std::move(app));
}

SdlRendererKind RendererOf(const benchmark::State& state) {
    return state.range(0) == 0 ? SdlRendererKind::Software : SdlRendererKind::Auto;
}

// What the frames of a run add up to: the Step's time, the renderer's
// share of it, and the frames it did not draw again.
struct FrameTotals {
    double work = 0.0, draw = 0.0, present = 0.0;
    int64_t frames = 0, skipped = 0;

    void Add(double workSeconds, const SdlRenderer::FrameStats& stats) {
        work += workSeconds;
        draw += stats.drawSeconds;
        present += stats.presentSeconds;
        skipped += stats.skipped ? 1 : 0;
        ++frames;
    }
};

void ReportFrames(benchmark::State& state, GameApp& app, const FrameTotals& totals, double cpuSeconds,
                  double wallSeconds) {
    const auto count = static_cast<double>(totals.frames);
    state.counters["work_ms"] = totals.work / count * 1000.0;
    state.counters["draw_ms"] = totals.draw / count * 1000.0;
    state.counters["present_ms"] = totals.present / count * 1000.0;
    state.counters["update_ms"] = (totals.work - totals.draw - totals.present) / count * 1000.0;
    state.counters["cpu_pct"] = wallSeconds > 0.0 ? cpuSeconds / wallSeconds * 100.0 : 0.0;
    state.counters["skipped_pct"] = static_cast<double>(totals.skipped) / count * 100.0;
    state.counters["rss_mb"] = ResidentMegabytes();
    state.SetLabel(app.GetBackend().GetRenderer().GetName());
}

// The benchmark's loop over single frames: `beforeFrame` sets up what the
// frame shows, `redraw` draws every frame anew; the frame's Step is timed.
template <typename BeforeFrame>
void MeasureFrames(benchmark::State& state, GameApp& app, bool redraw, BeforeFrame&& beforeFrame) {
    SdlRenderer& renderer = app.GetBackend().GetRenderer();
    FrameTotals totals;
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
        totals.Add(seconds, renderer.GetLastFrameStats());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    ReportFrames(state, app, totals, ProcessCpuSeconds() - cpuStart, wall);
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
    ChessBody* pawn = PawnOnE3(scene->GetBoard());
    if (!pawn) {
        state.SkipWithError("no pawn on e3");
        return;
    }
    SdlRenderer& renderer = app->GetBackend().GetRenderer();
    ISystemBackend& system = app->GetBackend().System();
    constexpr int kFrames = 600;
    constexpr double kFrameSeconds = 1.0 / 60.0;
    for (auto _ : state) {
        FrameTotals totals;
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
            totals.Add(system.GetRealtime() - start, renderer.GetLastFrameStats());
            next += kFrameSeconds;
            system.SleepUntil(next);
        }
        const double wall = system.GetRealtime() - wallStart;
        state.SetIterationTime(wall);
        ReportFrames(state, *app, totals, ProcessCpuSeconds() - cpuStart, wall);
    }
}

// The play scene on one device, settled, with nothing answering the server
// information (the HTTP client's completions are held back).
std::unique_ptr<GameApp> OpenPlayScene(benchmark::State& state, SdlRendererKind renderer) {
    PlaySceneOptions play;
    play.mode = ThaiChessPlayMode::Local;
    play.managerOptions.http = HeldBackHttp();
    auto app = MakeApp(state, BenchOptions("thaichess-frame-bench-play", renderer), play);
    if (!app || !LoadSettled(state, *app, "Play", "the play scene did not settle")) return nullptr;
    return Unpaced(std::move(app));
}

void PlaySceneJump(benchmark::State& state) {
    auto app = OpenPlayScene(state, RendererOf(state));
    if (!app) return;
    PlayScene* scene = PlayScene::Instance();
    BoardBodyCtrl* board = scene ? scene->GetBoard() : nullptr;
    ChessBody* pawn = PawnOnE3(board);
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
    auto app = MakeApp(state, BenchOptions("thaichess-frame-bench-home", renderer));
    if (!app) return nullptr;
    ClientManager::Options managerOptions;
    managerOptions.http = HeldBackHttp();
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
    return Unpaced(std::move(app));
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

// Single frames, timed by the benchmark, and one 10 s run.
void PerFrame(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
}
void OneRun(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

// Software renderer first: its memory figures come before any GPU driver
// is loaded into the process.
BENCHMARK(TestSceneFrame)->ArgNames({"renderer", "redrawn"})->Args({0, 0})->Args({0, 1})->Apply(PerFrame);
BENCHMARK(TestScene60fps)->ArgNames({"renderer"})->Arg(0)->Apply(OneRun);
BENCHMARK(PlaySceneJump)->ArgNames({"renderer"})->Arg(0)->Arg(1)->Apply(PerFrame);
BENCHMARK(StoreScroll)->ArgNames({"renderer"})->Arg(0)->Arg(1)->Apply(PerFrame);
BENCHMARK(TestSceneFrame)->ArgNames({"renderer", "redrawn"})->Args({1, 0})->Args({1, 1})->Apply(PerFrame);
BENCHMARK(TestScene60fps)->ArgNames({"renderer"})->Arg(1)->Apply(OneRun);

BENCHMARK_MAIN();
