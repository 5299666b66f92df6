#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"

namespace platform {

// Draws the text or image of its object once more behind it, shifted by the
// effect distance in each diagonal direction, in the effect colour.
class Outline : public Component {
public:
    const Color& GetEffectColor() const { return _effectColor; }
    void SetEffectColor(const Color& color) { _effectColor = color; }
    const Vector2& GetEffectDistance() const { return _effectDistance; }
    void SetEffectDistance(const Vector2& distance) { _effectDistance = distance; }

    // "effectColor": [r, g, b, a], "effectDistance": [x, y].
    void ApplyProperties(const JsonNode& properties) override;

private:
    Color _effectColor{0, 0, 0, 0.5f};
    Vector2 _effectDistance{1, -1};
};

}  // namespace platform
