/*
 * Converts between field of view, distance and frustum height, and derives the scales and fields
 * of view that fit a target aspect to a screen. Nothing is stored between calls; the ScreenReso
 * variants pass GetScreenAspect to their counterparts, which take the aspect as an argument.
 */
#include "ui/window/TeskCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Screen.h"

using namespace platform;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

}  // namespace

float TeskCamera::GetFrustumHeight(float fov, float distance) {
    return 2.0f * distance * std::tan(fov * 0.5f * kDegToRad);
}

float TeskCamera::GetDistance(float fov, float height) {
    return height * 0.5f / std::tan(fov * 0.5f * kDegToRad);
}

float TeskCamera::GetFieldOfView(float height, float distance) {
    return 2.0f * std::atan(height * 0.5f / distance) / kDegToRad;
}

float TeskCamera::GetScreenAspect() {
    const Engine* engine = Engine::TryCurrent();
    if (!engine) return 1.0f;
    const Screen& screen = engine->GetScreen();
    if (screen.GetHeight() <= 0 || screen.GetWidth() <= 0) return 1.0f;
    return static_cast<float>(screen.GetWidth()) / static_cast<float>(screen.GetHeight());
}

void TeskCamera::CalcScaleSize(float screenAspect, float aspectRatio, float& w, float& h) {
    // A 4:3 screen with a 16:9 target gives s = 0.75, so w = 1 and h = 0.75.
    const float s = screenAspect / aspectRatio;
    w = s < 1.0f ? 1.0f : 1.0f / s;
    h = std::min(s, 1.0f);
}

void TeskCamera::CalcScaleSizeFromScreenReso(float aspectRatio, float& w, float& h) {
    CalcScaleSize(GetScreenAspect(), aspectRatio, w, h);
}

float TeskCamera::GetFovFollowScreenAspect(float screenAspect, float aspect, float oldFov, float distance) {
    // The cap at 1 leaves oldFov unchanged on wider screens. Distance cancels out but must not be
    // zero: 60 degrees at s = 0.75 becomes about 75.2.
    const float s = std::min(screenAspect / aspect, 1.0f);
    return GetFieldOfView(GetFrustumHeight(oldFov, distance) / s, distance);
}

float TeskCamera::GetFovFollowScreenReso(float aspect, float oldFov, float distance) {
    return GetFovFollowScreenAspect(GetScreenAspect(), aspect, oldFov, distance);
}
