#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/Component.h"

namespace platform {

// A perspective view from its object's position and rotation, looking along
// the object's forward axis. The viewport is a fraction of the screen with
// its origin at the bottom-left; screen points are pixels, same origin.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // Vertical field of view in degrees.
    float GetFieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float GetNearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float GetFarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    const Rect& GetRect() const { return _rect; }
    void SetRect(const Rect& viewport) { _rect = viewport; }
    const Color& GetBackgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& color) { _background = color; }
    int GetDepth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }

    // The viewport in screen pixels.
    Rect GetPixelRect() const;
    // Width over height of the viewport in pixels (1 for an empty viewport).
    float GetAspect() const;
    // The ray from the near plane through `screenPoint`, as a unit direction.
    Ray ScreenPointToRay(const Vector2& screenPoint) const;
    // Screen pixels (x, y) and the depth along the view axis (z) of a world point.
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;

    // "fieldOfView", "near", "far", "depth", "rect": [x, y, w, h],
    // "background": [r, g, b, a].
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    Rect _rect{0, 0, 1, 1};
    Color _background = Color(0.19f, 0.30f, 0.47f, 1.0f);
    int _depth = 0;
};

}  // namespace platform
