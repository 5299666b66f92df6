#pragma once

#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"

namespace platform {

class Canvas;

enum class RectAxis { Horizontal, Vertical };

// The rectangle of a UI object, laid out inside the rectangle of its nearest
// ancestor that has one:
//   - the anchors (min, max) are fractions of the parent's rectangle;
//   - sizeDelta is what the rectangle adds to the distance between the anchors;
//   - the pivot is a fraction of the rectangle itself;
//   - anchoredPosition moves the pivot away from the anchors' reference point
//     (the point between the anchors at the pivot's fractions).
// Units are canvas units: screen pixels divided by the root canvas's scale
// factor. A root canvas's rectangle is the whole screen and ignores its own
// anchors. Rectangles are computed from the current values when asked, so
// they are always up to date.
class RectTransform : public Component {
public:
    const Vector2& GetAnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const Vector2& anchor) { _anchorMin = anchor; }
    const Vector2& GetAnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const Vector2& anchor) { _anchorMax = anchor; }
    const Vector2& GetPivot() const { return _pivot; }
    void SetPivot(const Vector2& pivot) { _pivot = pivot; }
    const Vector2& GetSizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& size) { _sizeDelta = size; }
    const Vector2& GetAnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(const Vector2& position) { _anchoredPosition = position; }

    // The corners' distances from their anchors: offsetMin for the
    // bottom-left corner, offsetMax for the top-right one.
    Vector2 GetOffsetMin() const;
    Vector2 GetOffsetMax() const;
    void SetOffsetMin(const Vector2& offset);
    void SetOffsetMax(const Vector2& offset);

    // Anchors at the parent's corners and no offsets: the parent's rectangle.
    void Stretch();
    // Makes the size along `axis` equal to `size`, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle relative to the pivot (x and y are minus the pivot's share
    // of the size).
    Rect GetRect() const;
    // The pivot relative to the parent's pivot.
    Vector2 GetLocalPosition() const;
    // Moves the pivot to `position` relative to the parent's pivot (changes
    // the anchored position).
    void SetLocalPosition(const Vector2& position);

    // The rectangle in the root canvas's units, from its bottom-left corner.
    Rect GetCanvasRect() const;
    // The rectangle laid out inside `parentCanvasRect` (what GetCanvasRect
    // does once the parent's rectangle is known).
    Rect ComputeCanvasRect(const Rect& parentCanvasRect) const;
    // The rectangle in screen pixels from the bottom-left corner.
    Rect GetScreenRect() const;

    // The top-most canvas above (or on) this object, or nullptr.
    Canvas* GetRootCanvas() const;
    // Screen pixels per canvas unit (1 outside any canvas).
    float GetScaleFactor() const;
    // The nearest ancestor's rectangle (nullptr at the top).
    RectTransform* GetParentRect() const;

    // "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition":
    // [x, y]; "stretch": true for Stretch().
    void ApplyProperties(const JsonNode& properties) override;

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _anchoredPosition;
};

// The RectTransform of `object`, added when it has none.
RectTransform& EnsureRectTransform(GameObject& object);

}  // namespace platform
