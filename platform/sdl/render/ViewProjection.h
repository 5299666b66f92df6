#pragma once

#include <SDL2/SDL_rect.h>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace platform {

class Camera;

// A camera's perspective as the renderer applies it. It is the projection
// of Camera::WorldToScreenPoint and Camera::ScreenPointToRay, so a ray cast
// from a pointer meets what is drawn under it.
class ViewProjection {
public:
    ViewProjection(const Camera& camera, int screenWidth, int screenHeight);

    // World point into the camera's space (x right, y up, z along the view).
    Vector3 ToView(const Vector3& world) const;
    // A point of the camera's space (z > 0) in engine screen pixels, origin
    // at the bottom-left.
    Vector2 ViewToScreen(const Vector3& view) const;
    // The same point in SDL's render coordinates (origin at the top-left).
    SDL_FPoint ViewToSdl(const Vector3& view) const;
    Vector2 WorldToScreen(const Vector3& world) const { return ViewToScreen(ToView(world)); }

    const Vector3& GetRight() const { return _right; }
    const Vector3& GetUp() const { return _up; }
    const Vector3& GetForward() const { return _forward; }
    float GetNear() const { return _near; }
    float GetFar() const { return _far; }
    // The viewport in engine screen pixels and in SDL's coordinates.
    const Rect& GetPixelRect() const { return _pixels; }
    SDL_Rect GetSdlViewport() const;

private:
    Vector3 _position;
    Quaternion _inverseRotation;
    Vector3 _right;
    Vector3 _up;
    Vector3 _forward;
    Rect _pixels;
    float _screenHeight;
    float _tanHalf;
    float _aspect;
    float _near;
    float _far;
};

}  // namespace platform
