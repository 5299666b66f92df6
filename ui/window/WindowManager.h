#pragma once

#include "platform/engine/math/Rect.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/PersistentSingleton.h"

// Fits the main camera's viewport to a fixed aspect ratio, with bars above
// and below (screen narrower than the target) or left and right (wider).
// It refits at start, after every scene load and on every screen resize.
class WindowManager : public PersistentSingleton<WindowManager> {
public:
    static constexpr float kDefaultAspectRatio = 1.7777778f;

    float GetAspectRatio() const { return _aspectRatio; }
    void SetAspectRatio(float aspectRatio) { _aspectRatio = aspectRatio; }

    // With s = (screenWidth / screenHeight) / aspectRatio: s < 1 gives
    // (0, (1 - s) / 2, 1, s), otherwise ((1 - 1 / s) / 2, 0, 1 / s, 1).
    static Rect CalcViewportRect(float screenWidth, float screenHeight, float aspectRatio);
    // Fits the main camera to the current screen; the viewport is assigned
    // only when it differs from the camera's.
    void OnWindowResize();

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void Start() override { OnWindowResize(); }

private:
    float _aspectRatio = kDefaultAspectRatio;
    EngineEvent<Scene&>::Id _sceneLoadedId = 0;
    EngineEvent<int, int>::Id _resizedId = 0;
};
