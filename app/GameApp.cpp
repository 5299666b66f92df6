#include "app/GameApp.h"

#include "app/SceneCatalog.h"
#include "app/SettleReporter.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/tween/TweenManager.h"
#include "platform/ui/UiToolkit.h"
#include "ui/window/WindowManager.h"

using namespace platform;

GameApp::GameApp(const SdlOptions& options)
    : _backend(std::make_unique<SdlBackend>(options)), _engine(std::make_unique<Engine>(*_backend)) {
    UiToolkit::Install(*_engine);
    RegisterComponents();
    SceneCatalog::RegisterScenes(*_engine);
    // Language tables are packaged resources like any other.
    Engine* engine = _engine.get();
    TeskLang::SetResourceSource([engine](std::string_view path) -> std::optional<std::string> {
        const auto text = engine->GetResources().LoadText(path);
        if (!text) return std::nullopt;
        return text->GetText();
    });
    if (_engine->GetApplication().GetTargetFrameRate() <= 0) {
        _engine->GetApplication().SetTargetFrameRate(kDefaultFrameRate);
    }
}

GameApp::~GameApp() {
    _engine.reset();
    _backend.reset();
}

void GameApp::RegisterComponents() {
    ComponentRegistry& registry = _engine->GetComponentRegistry();
    if (!registry.Has("WindowManager")) registry.Register<WindowManager>("WindowManager");
}

bool GameApp::LoadScene(const std::string& scene) {
    SceneLoader& loader = _engine->GetSceneLoader();
    return loader.HasScene(scene) && loader.LoadScene(scene);
}

void GameApp::Run() {
    _engine->Run();
}

void GameApp::StepPaced() {
    ISystemBackend& system = _backend->System();
    const double now = system.GetRealtime();
    if (_nextFrame < now - 0.25) _nextFrame = now;
    _engine->Step();
    _nextFrame += 1.0 / kDefaultFrameRate;
    system.SleepUntil(_nextFrame);
}

bool GameApp::IsSceneSettled() const {
    if (_engine->GetSceneLoader().IsLoadPending()) return false;
    if (_engine->GetTweens().GetActiveCount() > 0) return false;
    const Scene& scene = _engine->GetActiveScene();
    for (size_t i = 0; i < scene.GetRootCount(); ++i) {
        const GameObject& root = scene.GetRoot(i);
        for (size_t c = 0; c < root.GetComponentCount(); ++c) {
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
    // At least one frame, so that a pending scene load has happened.
    do {
        StepPaced();
        if (_engine->HasQuit()) return false;
    } while (!IsSceneSettled() && system.GetRealtime() < deadline);
    if (!IsSceneSettled()) return false;
    StepPaced();
    return true;
}

bool GameApp::SaveScreenshot(const std::string& path, std::string& error) {
    bool captured = false;
    bool saved = false;
    _backend->GetRenderer().CaptureNextFrame([&](const SDL_Surface& picture) {
        captured = true;
        saved = SdlRenderer::SavePng(picture, path, error);
    });
    StepPaced();
    if (!captured && error.empty()) error = "the renderer could not read the frame back";
    return captured && saved;
}
