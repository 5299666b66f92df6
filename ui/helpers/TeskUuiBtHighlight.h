#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/object/TrackedObject.h"
#include "ui/helpers/TeskUuiHoverSelect.h"

class Button;
class Graphic;

// Colours a button's children "Text", "Image" and "Border" (each optional)
// by its state. While the button is interactable the text and the image
// show the highlight colour when the button is hovered or selected and
// their normal colour otherwise, and the border keeps the normal colour;
// when it is not interactable all three show the disabled colour. The
// normal colour is taken at start from the text, or else from the image.
class TeskUuiBtHighlight : public TeskUuiHoverSelect {
public:
    const Color& GetTxtHlClr() const { return _txtHlClr; }
    void SetTxtHlClr(const Color& color) { _txtHlClr = color; }
    const Color& GetDisableClr() const { return _disableClr; }
    void SetDisableClr(const Color& color) { _disableClr = color; }
    const Color& GetNormalClr() const { return _clr; }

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

    Color _txtHlClr = Color::Black();
    Color _disableClr = Color::Gray();
    ObjectRef<Graphic> _text;
    ObjectRef<Graphic> _img;
    ObjectRef<Graphic> _border;
    Color _clr = Color::White();
    ObjectRef<Button> _bt;
    // What the colours were last drawn for, to follow the button's
    // interactable flag when other code changes it.
    bool _shownInteractable = true;
};
