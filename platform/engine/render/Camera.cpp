/*
 * Converts between screen pixels and world space for a perspective view, and keeps the list of
 * enabled cameras. Both conversions pass through viewport coordinates from -1 to 1, scaled by the
 * tangent of half the field of view, and use the object's world position and rotation but not its
 * scale. Cameras join the list in OnEnable and leave it in OnDisable.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/render/CameraList.h"
#include "platform/engine/resource/TemplateProps.h"

namespace platform {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

}  // namespace

Rect Camera::GetPixelRect() const {
    const Screen& screen = GetEngine().GetScreen();
    const float width = static_cast<float>(screen.GetWidth());
    const float height = static_cast<float>(screen.GetHeight());
    // On an 800 pixel wide screen, a viewport with x 0.5 and width 0.5 starts at pixel 400 and is
    // 400 wide.
    return {_rect.x * width, _rect.y * height, _rect.width * width, _rect.height * height};
}

float Camera::GetAspect() const {
    const Rect pixels = GetPixelRect();
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) return 1.0f;
    return pixels.width / pixels.height;
}

Ray Camera::ScreenPointToRay(const Vector2& screenPoint) const {
    const Rect pixels = GetPixelRect();
    // In a viewport starting at 400 and 400 wide, pixel 600 gives 200 / 400 * 2 - 1 = 0, the
    // centre; an empty viewport also counts as the centre.
    const float nx = pixels.width > 0.0f ? (screenPoint.x - pixels.x) / pixels.width * 2.0f - 1.0f : 0.0f;
    const float ny = pixels.height > 0.0f ? (screenPoint.y - pixels.y) / pixels.height * 2.0f - 1.0f : 0.0f;
    const float tanHalf = std::tan(_fieldOfView * 0.5f * kDegToRad);
    // This point lies on the plane one unit ahead. The field of view is vertical, so only x takes
    // the aspect.
    const Vector3 local(nx * tanHalf * GetAspect(), ny * tanHalf, 1.0f);
    const Transform& tf = GetTransform();
    const Quaternion rotation = tf.GetRotation();
    const Vector3 direction = (rotation * local).Normalized();
    // Because local.z is 1, local * _near lies exactly on the near plane; the normalized direction
    // would fall short of it away from the centre. Hit distances along this ray therefore count
    // from the near plane, not from the camera.
    return {tf.GetPosition() + rotation * (local * _near), direction};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    const Transform& tf = GetTransform();
    const Vector3 local = tf.GetRotation().Inverse() * (worldPoint - tf.GetPosition());
    const Rect pixels = GetPixelRect();
    // A point level with the camera has no projection, so the viewport centre with depth 0 stands
    // in for it.
    if (std::fabs(local.z) < 1e-12f)
        return {pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f, 0.0f};
    const float tanHalf = std::tan(_fieldOfView * 0.5f * kDegToRad);
    const float nx = local.x / (local.z * tanHalf * GetAspect());
    const float ny = local.y / (local.z * tanHalf);
    // A point behind the camera has negative z, which also mirrors its x and y, so callers need to
    // check z before using the pixels.
    return {pixels.x + (nx + 1.0f) * 0.5f * pixels.width, pixels.y + (ny + 1.0f) * 0.5f * pixels.height,
            local.z};
}

void Camera::ApplyProperties(const JsonNode& properties) {
    _fieldOfView = TemplateProps::GetFloat(properties, "fieldOfView", _fieldOfView);
    _near = TemplateProps::GetFloat(properties, "near", _near);
    _far = TemplateProps::GetFloat(properties, "far", _far);
    _depth = TemplateProps::GetInt(properties, "depth", _depth);
    _rect = TemplateProps::GetRect(properties, "rect", _rect);
    _background = TemplateProps::GetColor(properties, "background", _background);
}

void Camera::OnEnable() {
    GetEngine().GetCameras().Register(*this);
}

void Camera::OnDisable() {
    GetEngine().GetCameras().Unregister(*this);
}

Camera* CameraList::GetMain() const {
    for (Camera* camera : _cameras) {
        // The tag is read on each call, so retagging an enabled camera takes effect without
        // registering it again.
        if (camera->GetGameObject().GetTag() == Camera::kMainCameraTag) return camera;
    }
    return nullptr;
}

void CameraList::Register(Camera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) _cameras.push_back(&camera);
}

void CameraList::Unregister(Camera& camera) {
    std::erase(_cameras, &camera);
}

}  // namespace platform
