#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/object/TrackedObject.h"
#include "ui/helpers/TeskUuiHoverSelect.h"

namespace platform {
class Graphic;
}  // namespace platform

// Shows the highlight colour on its object's child "Image" while the control
// is hovered or selected, and the image's own colour otherwise.
class TeskUuiBtImage : public TeskUuiHoverSelect {
public:
    const platform::Color& GetHighlightClr() const { return _highlightClr; }
    void SetHighlightClr(const platform::Color& color) { _highlightClr = color; }

    // "highlightClr": a colour.
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void Awake() override;
    void ShowState() override;

private:
    platform::Color _highlightClr = platform::Color::Black();
    platform::ObjectRef<platform::Graphic> _img;
    platform::Color _clr = platform::Color::White();
};
