/*
 * Keeps the main camera's viewport at a fixed aspect ratio as scenes and screen size change. Start
 * and each scene load attach a resize handler to a notifier and then refit once; a scene unload
 * detaches it. The init flag joins these paths, so repeated setup adds no second handler.
 */
#include "ui/window/WindowManager.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/SceneLoader.h"
#include "ui/window/ScreenChangeNotifier.h"

using namespace platform;

Rect WindowManager::CalcViewportRect(float screenWidth, float screenHeight, float aspectRatio) {
    // The full viewport is the fallback, which also keeps the divisions below away from zero.
    if (screenWidth <= 0.0f || screenHeight <= 0.0f || aspectRatio <= 0.0f) return {0, 0, 1, 1};
    const float s = (screenWidth / screenHeight) / aspectRatio;
    // 1024 x 768 at 16:9 gives s = 0.75 and the rect (0, 0.125, 1, 0.75).
    if (s < 1.0f) return {0.0f, (1.0f - s) / 2.0f, 1.0f, s};
    return {(1.0f - 1.0f / s) / 2.0f, 0.0f, 1.0f / s, 1.0f};
}

void WindowManager::OnWindowResize() {
    Camera* camera = GetEngine().GetMainCamera();
    if (!camera) return;
    const Screen& screen = GetEngine().GetScreen();
    const Rect viewport = CalcViewportRect(static_cast<float>(screen.GetWidth()),
                                           static_cast<float>(screen.GetHeight()), _aspectRatio);
    if (camera->GetRect() != viewport) camera->SetRect(viewport);
}

void WindowManager::OnSingletonAwake() {
    SceneLoader& loader = GetEngine().GetSceneLoader();
    // The handlers capture this, so the ids are kept for OnSingletonDestroy to remove them.
    _sceneLoadedId = loader.OnSceneLoaded().Add([this](Scene& scene) { OnSceneLoaded(scene); });
    _sceneUnloadedId = loader.OnSceneUnloaded().Add([this](Scene& scene) { OnSceneUnloaded(scene); });
}

void WindowManager::OnSingletonDestroy() {
    SceneLoader& loader = GetEngine().GetSceneLoader();
    loader.OnSceneLoaded().Remove(_sceneLoadedId);
    loader.OnSceneUnloaded().Remove(_sceneUnloadedId);
    ReleaseScrChgNoti();
}

void WindowManager::Start() {
    if (!IsInstance()) return;
    InitScrChgNoti();
    OnWindowResize();
}

void WindowManager::InitScrChgNoti() {
    if (_isInitScrChgNoti) return;
    Engine& engine = GetEngine();
    GameObject* canvas = engine.FindObject("Canvas");
    // A canvas found outside the active scene is dropped, and the notifier is then created without
    // one.
    if (canvas && &canvas->GetScene() != &engine.GetActiveScene()) canvas = nullptr;
    ScreenChangeNotifier* notifier = ScreenChangeNotifier::Create(engine, canvas);
    // The flag is still false here, so the next scene load tries again.
    if (!notifier) return;
    _isInitScrChgNoti = true;
    _canvas = canvas;
    _scrChgNoti = notifier;
    _resizeId = notifier->_onWindowResize.Add([this] { OnWindowResize(); });
}

void WindowManager::ReleaseScrChgNoti() {
    // The notifier may already be gone, so the handler is removed only if the reference still
    // resolves.
    if (ScreenChangeNotifier* notifier = _scrChgNoti.Get()) notifier->_onWindowResize.Remove(_resizeId);
    _scrChgNoti.Reset();
    _canvas.Reset();
    // Clearing the flag lets the next scene load set up a new notifier.
    _isInitScrChgNoti = false;
}

void WindowManager::OnSceneLoaded(Scene&) {
    InitScrChgNoti();
    OnWindowResize();
}

void WindowManager::OnSceneUnloaded(Scene&) {
    ReleaseScrChgNoti();
}
