#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/object/TrackedObject.h"
#include "ui/helpers/TeskUuiHoverSelect.h"

class Graphic;

// Shows the highlight colour on its object's child "Image" while the control
// is hovered or selected, and the image's own colour otherwise.
class TeskUuiBtImage : public TeskUuiHoverSelect {
public:
    const Color& GetHighlightClr() const { return _highlightClr; }
    void SetHighlightClr(const Color& color) { _highlightClr = color; }

    // "highlightClr": a colour.
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void Awake() override;
    void ShowState() override;

private:
    Color _highlightClr = Color::Black();
    ObjectRef<Graphic> _img;
    Color _clr = Color::White();
};
