/*
 * Owns one backend, SDL or headless, and the engine built on it, and drives both frame by frame.
 * Each constructor stores the backend and ends in Setup, which registers the components, the
 * scenes and the source of the language tables. LoadScene only asks for a scene, so frames have to
 * run before it is there. Waiting, screenshots and scripts advance through StepPaced, while Run
 * hands the loop to the engine.
 */
#include "app/GameApp.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "app/SceneCatalog.h"
#include "app/SettleReporter.h"
#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/DesktopServices.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/tween/TweenManager.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/UiToolkit.h"
#include "tools/embedded/ReferenceServers.h"
#include "ui/window/WindowManager.h"

using namespace platform;

// The typed pointer is taken before the move because _backend only knows the base class. _headless
// stays null here, and the other constructor leaves _sdl null; later methods tell the two modes
// apart by that. _backend must be set before Setup, which builds the engine on it.
GameApp::GameApp(const SdlOptions& options, const PlaySceneOptions& playOptions) : _playOptions(playOptions) {
    auto sdl = std::make_unique<SdlBackend>(options);
    _sdl = sdl.get();
    _backend = std::move(sdl);
    Setup();
}

GameApp::GameApp(const HeadlessOptions& options, const PlaySceneOptions& playOptions)
    : _playOptions(playOptions) {
    auto headless = std::make_unique<HeadlessBackend>(options);
    _headless = headless.get();
    _backend = std::move(headless);
    Setup();
}

HeadlessOptions GameApp::HeadlessFrom(const SdlOptions& options) {
    HeadlessOptions headless;
    headless.resourcesPath = options.resourcesPath;
    // The XDG default is filled in here, so a headless run without --data-dir still gets a
    // definite folder.
    headless.persistentDataPath = options.persistentDataPath.empty() ? DesktopServices::GetXdgDataDirectory()
                                                                     : options.persistentDataPath;
    headless.dataPath = options.dataPath;
    headless.width = options.width;
    headless.height = options.height;
    return headless;
}

SdlBackend& GameApp::GetBackend() {
    if (!_sdl) throw std::logic_error("the game runs headless: there is no SDL backend");
    return *_sdl;
}

void GameApp::Setup() {
    _engine = std::make_unique<Engine>(*_backend);
    UiToolkit::Install(*_engine);
    RegisterComponents();
    SceneCatalog::RegisterScenes(*_engine, _playOptions);
    // Language tables are packaged resources like any other.
    Engine* engine = _engine.get();
    // The source keeps a bare pointer to the engine, so it may be called only while this GameApp
    // is alive. A resource that can't be loaded is passed on as "none", which stays distinct from
    // an empty text.
    TeskLang::SetResourceSource([engine](std::string_view path) -> std::optional<std::string> {
        const auto text = engine->GetResources().LoadText(path);
        if (!text) return std::nullopt;
        return text->GetText();
    });
    // A rate of zero or less is taken as not set; a positive one that is already there is kept.
    if (_engine->GetApplication().GetTargetFrameRate() <= 0) {
        _engine->GetApplication().SetTargetFrameRate(kDefaultFrameRate);
    }
}

GameApp::~GameApp() {
    // The engine was built on the backend, so it goes first. The members would be destroyed in
    // this order anyway, because _engine is declared after _backend; keep that if the declarations
    // are rearranged.
    _engine.reset();
    _backend.reset();
}

void GameApp::RegisterComponents() {
    ComponentRegistry& registry = _engine->GetComponentRegistry();
    if (!registry.Has("WindowManager")) registry.Register<WindowManager>("WindowManager");
}

void GameApp::StartClient(bool isEmbeddedServers, const std::string& deviceId) {
    ClientManager::Options options;
    options.deviceId = deviceId;
    if (isEmbeddedServers) options.embeddedServers = std::make_shared<ReferenceServers>();
    ClientManager::EnsureCreated(*_engine, std::move(options));
}

bool GameApp::LoadScene(const std::string& scene) {
    SceneLoader& loader = _engine->GetSceneLoader();
    // An unknown name is answered by HasScene, so the loader is never asked to load it.
    return loader.HasScene(scene) && loader.LoadScene(scene);
}

void GameApp::Run() {
    _engine->Run();
}

void GameApp::StepPaced() {
    ISystemBackend& system = _backend->System();
    const double now = system.GetRealtime();
    // A short delay is caught up, a long one is dropped. With now at 10.0 and _nextFrame at 9.9
    // the schedule stays, and the coming frames are due in the past until it has caught up. With
    // _nextFrame at 9.5 it restarts at 10.0, so a long stall is not followed by a rush of frames.
    if (_nextFrame < now - 0.25) _nextFrame = now;
    if (_headless) {
        // The clock moves before the step, so this frame already sees the new time. Nothing sleeps
        // here, so headless frames run as fast as the machine allows.
        _headless->AdvanceTime(1.0 / kDefaultFrameRate);
        _engine->Step();
        return;
    }
    _engine->Step();
    // Adding to the schedule instead of to the current time keeps the duration of a step and late
    // wake-ups from piling up as drift.
    _nextFrame += 1.0 / kDefaultFrameRate;
    system.SleepUntil(_nextFrame);
}

// Only components on root objects are looked at, so a reporter on a child object would go
// unnoticed. When there are several reporters all of them must agree; with none, a finished load
// and no active tweens are enough.
bool GameApp::IsSceneSettled() const {
    if (_engine->GetSceneLoader().IsLoadPending()) return false;
    if (_engine->GetTweens().GetActiveCount() > 0) return false;
    const Scene& scene = _engine->GetActiveScene();
    for (size_t i = 0; i < scene.GetRootCount(); ++i) {
        const GameObject& root = scene.GetRoot(i);
        for (size_t c = 0; c < root.GetComponentCount(); ++c) {
            // SettleReporter is an interface beside Component, not derived from it, hence the
            // dynamic cast across.
            if (const auto* reporter = dynamic_cast<const SettleReporter*>(&root.GetComponentAt(c))) {
                if (!reporter->IsSettled()) return false;
            }
        }
    }
    return true;
}

bool GameApp::RunUntilSettled(double timeoutSeconds) {
    ISystemBackend& system = _backend->System();
    const double deadline = system.GetRealtime() + timeoutSeconds;
    // Headless time runs ahead of the wall clock, while what a scene waits
    // for (the servers starting, their answers) takes real time: the wait
    // ends only once both clocks have passed the time-out.
    const auto wallDeadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // With a time-out of 15 s, headless mode needs about 900 frames to pass its own deadline,
    // which can take far less than 15 real seconds. The wall clock then keeps the wait open.
    const auto isTimedOut = [&] {
        return system.GetRealtime() >= deadline && std::chrono::steady_clock::now() >= wallDeadline;
    };
    // At least one frame, so that a pending scene load has happened.
    do {
        StepPaced();
        if (_engine->HasQuit()) return false;
        // Past its own deadline the headless loop is only waiting for real time; the short sleep
        // keeps it from spinning at full load meanwhile.
        if (_headless && system.GetRealtime() >= deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!IsSceneSettled() && !isTimedOut());
    // The loop also ends on a time-out, so the question is asked again; a scene that settled in
    // the very last frame still counts.
    if (!IsSceneSettled()) return false;
    StepPaced();
    return true;
}

bool GameApp::SaveScreenshot(const std::string& path, std::string& error) {
    if (!_sdl) {
        error = "screenshots need a window (run without --headless)";
        return false;
    }
    bool captured = false;
    bool saved = false;
    // This only registers the callback; the picture is taken while StepPaced below draws the
    // frame. The callback writes to this function's locals, which is why the results are read
    // after that step.
    _sdl->GetRenderer().CaptureNextFrame([&](const SDL_Surface& picture) {
        captured = true;
        saved = SdlRenderer::SavePng(picture, path, error);
    });
    StepPaced();
    // A message from SavePng is kept. This general one is for the case where the callback never
    // ran.
    if (!captured && error.empty()) error = "the renderer could not read the frame back";
    return captured && saved;
}

int GameApp::RunScript(const std::string& path, std::ostream& errors) {
    std::ifstream script(path);
    if (!script) {
        errors << "thaichess: cannot read the script " << path << "\n";
        return 1;
    }
    UiDriver driver(
        *_engine, [this] { StepPaced(); }, PointerDevice::Mouse);
    ScriptRunner::Host host;
    host.stepFrame = [this] { StepPaced(); };
    host.now = [this] { return _backend->System().GetRealtime(); };
    // A headless run leaves the screenshot hook unset.
    if (_sdl) {
        host.screenshot = [this](const std::string& file, std::string& error) {
            return SaveScreenshot(file, error);
        };
    }
    ScriptRunner runner(driver, std::move(host));
    // The scenes' actions must be known before Run, because the script's lines may use them.
    SceneCatalog::RegisterScriptActions(*_engine, runner);
    const ScriptRunner::Result result = runner.Run(script, std::filesystem::path(path).filename().string());
    if (!result.ok) {
        errors << "thaichess: " << result.message << "\n";
        return 1;
    }
    return 0;
}
