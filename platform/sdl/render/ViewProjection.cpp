/*
 * Turns world points into camera space and then into pixels. The constructor copies all it needs
 * from the camera, so an object describes one moment and must be rebuilt when the camera or the
 * screen size changes. ViewToSdl builds on ViewToScreen and only flips y.
 */
#include "platform/sdl/render/ViewProjection.h"

#include <cmath>
#include <numbers>

#include "platform/engine/object/Transform.h"
#include "platform/engine/render/Camera.h"

namespace platform {

ViewProjection::ViewProjection(const Camera& camera, int screenWidth, int screenHeight)
    : _screenHeight(static_cast<float>(screenHeight)) {
    const Transform& tf = camera.GetTransform();
    const Quaternion rotation = tf.GetRotation();
    _position = tf.GetPosition();
    _inverseRotation = rotation.Inverse();
    _right = rotation * Vector3::Right();
    _up = rotation * Vector3::Up();
    _forward = rotation * Vector3::Forward();
    const Rect& viewport = camera.GetRect();
    const auto width = static_cast<float>(screenWidth);
    const auto height = static_cast<float>(screenHeight);
    _pixels = {viewport.x * width, viewport.y * height, viewport.width * width, viewport.height * height};
    // The field of view is the vertical one, in degrees: 90 gives 1, so at depth 10 the view
    // reaches 10 up and down.
    _tanHalf = std::tan(camera.GetFieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.0f);
    // An empty viewport gets aspect 1, which keeps a zero out of ViewToScreen's divisor.
    _aspect = _pixels.width > 0.0f && _pixels.height > 0.0f ? _pixels.width / _pixels.height : 1.0f;
    _near = camera.GetNearClipPlane();
    _far = camera.GetFarClipPlane();
}

Vector3 ViewProjection::ToView(const Vector3& world) const {
    return _inverseRotation * (world - _position);
}

// Dividing by depth maps the visible range to -1..1, then to the viewport. With _tanHalf 1, aspect
// 2 and an 800x400 viewport at the origin, (5, 5, 10) gives 0.25 and 0.5, hence pixel (500, 300).
Vector2 ViewProjection::ViewToScreen(const Vector3& view) const {
    const float nx = view.x / (view.z * _tanHalf * _aspect);
    const float ny = view.y / (view.z * _tanHalf);
    return {_pixels.x + (nx + 1.0f) * 0.5f * _pixels.width, _pixels.y + (ny + 1.0f) * 0.5f * _pixels.height};
}

SDL_FPoint ViewProjection::ViewToSdl(const Vector3& view) const {
    const Vector2 screen = ViewToScreen(view);
    return {screen.x, _screenHeight - screen.y};
}

// Rounds edges rather than sizes, so viewports sharing an edge neither overlap nor leave a gap.
SDL_Rect ViewProjection::GetSdlViewport() const {
    const int left = static_cast<int>(std::lround(_pixels.x));
    const int right = static_cast<int>(std::lround(_pixels.x + _pixels.width));
    const int bottom = static_cast<int>(std::lround(_pixels.y));
    const int top = static_cast<int>(std::lround(_pixels.y + _pixels.height));
    return {left, static_cast<int>(_screenHeight) - top, right - left, top - bottom};
}

}  // namespace platform
