#pragma once

#include "platform/engine/math/Rect.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/PersistentSingleton.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform
class ScreenChangeNotifier;

// Fits the main camera's viewport to a fixed aspect ratio, with bars above
// and below (screen narrower than the target) or left and right (wider).
// At start and on every scene load it finds the scene's "Canvas", puts a
// screen change notifier under it (once per scene; at the root when the
// scene has no canvas) and refits whenever that notifier reports a resize.
// On scene unload it lets go of the canvas and the notifier.
class WindowManager : public platform::PersistentSingleton<WindowManager> {
public:
    static constexpr float kDefaultAspectRatio = 1.7777778f;

    float GetAspectRatio() const { return _aspectRatio; }
    void SetAspectRatio(float aspectRatio) { _aspectRatio = aspectRatio; }

    // With s = (screenWidth / screenHeight) / aspectRatio: s < 1 gives
    // (0, (1 - s) / 2, 1, s), otherwise ((1 - 1 / s) / 2, 0, 1 / s, 1).
    static platform::Rect CalcViewportRect(float screenWidth, float screenHeight, float aspectRatio);
    // Fits the main camera to the current screen; the viewport is assigned
    // only when it differs from the camera's.
    void OnWindowResize();

    platform::GameObject* GetCanvas() const { return _canvas.Get(); }
    ScreenChangeNotifier* GetScreenChangeNotifier() const { return _scrChgNoti.Get(); }

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void Start() override;

private:
    void InitScrChgNoti();
    void ReleaseScrChgNoti();
    void OnSceneLoaded(platform::Scene& scene);
    void OnSceneUnloaded(platform::Scene& scene);

    bool _isInitScrChgNoti = false;
    float _aspectRatio = kDefaultAspectRatio;
    platform::ObjectRef<platform::GameObject> _canvas;
    platform::ObjectRef<ScreenChangeNotifier> _scrChgNoti;
    platform::EngineEvent<platform::Scene&>::Id _sceneLoadedId = 0;
    platform::EngineEvent<platform::Scene&>::Id _sceneUnloadedId = 0;
    platform::EngineEvent<>::Id _resizeId = 0;
};
