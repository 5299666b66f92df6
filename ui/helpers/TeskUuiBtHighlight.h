#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/object/TrackedObject.h"
#include "ui/helpers/TeskUuiHoverSelect.h"

namespace platform {
class Button;
class Graphic;
}  // namespace platform

// Colours a button's children "Text", "Image" and "Border" (each optional)
// by its state. While the button is interactable the text and the image
// show the highlight colour when the button is hovered or selected and
// their normal colour otherwise, and the border keeps the normal colour;
// when it is not interactable all three show the disabled colour. The
// normal colour is taken at start from the text, or else from the image.
class TeskUuiBtHighlight : public TeskUuiHoverSelect {
public:
    const platform::Color& GetTxtHlClr() const { return _txtHlClr; }
    void SetTxtHlClr(const platform::Color& color) { _txtHlClr = color; }
    const platform::Color& GetDisableClr() const { return _disableClr; }
    void SetDisableClr(const platform::Color& color) { _disableClr = color; }
    const platform::Color& GetNormalClr() const { return _clr; }

    // Makes the button usable or not and shows it.
    void SetInteractable(bool isInteractable);

    // "txtHlClr", "disableClr": colours.
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void ShowState() override;

private:
    void TakeNormalColor();

    platform::Color _txtHlClr = platform::Color::Black();
    platform::Color _disableClr = platform::Color::Gray();
    platform::ObjectRef<platform::Graphic> _text;
    platform::ObjectRef<platform::Graphic> _img;
    platform::ObjectRef<platform::Graphic> _border;
    platform::Color _clr = platform::Color::White();
    platform::ObjectRef<platform::Button> _bt;
    // What the colours were last drawn for, to follow the button's
    // interactable flag when other code changes it.
    bool _shownInteractable = true;
};
