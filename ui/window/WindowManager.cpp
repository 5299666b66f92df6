#include "ui/window/WindowManager.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Camera.h"

Rect WindowManager::CalcViewportRect(float screenWidth, float screenHeight, float aspectRatio) {
    if (screenWidth <= 0.0f || screenHeight <= 0.0f || aspectRatio <= 0.0f) return {0, 0, 1, 1};
    const float s = (screenWidth / screenHeight) / aspectRatio;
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
    _sceneLoadedId = GetEngine().GetSceneLoader().OnSceneLoaded().Add([this](Scene&) { OnWindowResize(); });
    _resizedId = GetEngine().OnScreenResized().Add([this](int, int) { OnWindowResize(); });
}

void WindowManager::OnSingletonDestroy() {
    GetEngine().GetSceneLoader().OnSceneLoaded().Remove(_sceneLoadedId);
    GetEngine().OnScreenResized().Remove(_resizedId);
}
