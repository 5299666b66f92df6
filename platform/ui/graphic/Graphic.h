#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/object/Component.h"

namespace platform {

class RectTransform;

// Something drawn in its object's rectangle: an image or a text. It is drawn
// in its colour multiplied by the tint that a control's colour transition
// gives it, and by default it catches pointers (raycast target), even where
// it is fully transparent.
class Graphic : public Component {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float GetAlpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    bool IsRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Set by colour transitions of controls (Selectable); white by default.
    const Color& GetTint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    // The colour drawn: the colour times the tint.
    Color GetDrawColor() const;

    RectTransform& GetRectTransform() const;

    // "color": [r, g, b] or [r, g, b, a], "raycastTarget": bool.
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void Awake() override;

private:
    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
};

}  // namespace platform
