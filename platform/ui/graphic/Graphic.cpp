/*
 * Gives drawn components a RectTransform on waking and works out the colour they draw in, with
 * current values as the fallbacks for template properties.
 */
#include "platform/ui/graphic/Graphic.h"

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

Color Graphic::GetDrawColor() const {
    // Alpha is multiplied too: 0.5 under a tint alpha of 0.5 draws at 0.25.
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

RectTransform& Graphic::GetRectTransform() const {
    return EnsureRectTransform(GetGameObject());
}

void Graphic::Awake() {
    EnsureRectTransform(GetGameObject());
}

void Graphic::ApplyProperties(const JsonNode& properties) {
    _color = TemplateProps::GetColor(properties, "color", _color);
    _raycastTarget = TemplateProps::GetBool(properties, "raycastTarget", _raycastTarget);
}

}  // namespace platform
