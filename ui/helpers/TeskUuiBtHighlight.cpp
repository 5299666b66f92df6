/*
 * Paints a button's children from the hover and select flags of the base class and the button's
 * own interactable flag. Awake finds the parts, and a change of any of these flags ends in
 * ShowState, which works out the colours afresh. Each part is checked before use, so a missing
 * child is skipped.
 */
#include "ui/helpers/TeskUuiBtHighlight.h"

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Graphic.h"

using namespace platform;

namespace {

Graphic* ChildGraphic(GameObject& object, const char* name) {
    GameObject* child = object.Find(name);
    return child ? child->GetComponent<Graphic>() : nullptr;
}

}  // namespace

void TeskUuiBtHighlight::Awake() {
    _bt = GetComponent<Button>();
    _text = ChildGraphic(GetGameObject(), "Text");
    _img = ChildGraphic(GetGameObject(), "Image");
    _border = ChildGraphic(GetGameObject(), "Border");
    TakeNormalColor();
}

void TeskUuiBtHighlight::Start() {
    // Code may have recoloured the text since Awake; while nothing is lit
    // it still shows the normal colour.
    if (!_isHighlight && !_isSelect) TakeNormalColor();
    ShowState();
}

// The text wins over the image; with neither, the previous value stays. Calling this while the
// button is lit would store the highlight colour as the normal one, hence the check in Start.
void TeskUuiBtHighlight::TakeNormalColor() {
    if (Graphic* text = _text.Get()) {
        _clr = text->GetColor();
    } else if (Graphic* img = _img.Get()) {
        _clr = img->GetColor();
    }
}

void TeskUuiBtHighlight::SetInteractable(bool isInteractable) {
    if (Button* button = _bt.Get()) button->SetInteractable(isInteractable);
    ShowState();
}

void TeskUuiBtHighlight::ShowState() {
    const Button* button = _bt.Get();
    // Without a Button the children are coloured as if it were interactable.
    const bool interactable = !button || button->IsInteractable();
    _shownInteractable = interactable;
    const Color lit = interactable ? (IsLit() ? _txtHlClr : _clr) : _disableClr;
    if (Graphic* text = _text.Get()) text->SetColor(lit);
    if (Graphic* img = _img.Get()) img->SetColor(lit);
    if (Graphic* border = _border.Get()) border->SetColor(interactable ? _clr : _disableClr);
}

// Catches changes made directly on the Button. Comparing with _shownInteractable avoids repainting
// when nothing changed.
void TeskUuiBtHighlight::LateUpdate() {
    if (const Button* button = _bt.Get(); button && button->IsInteractable() != _shownInteractable)
        ShowState();
}

void TeskUuiBtHighlight::ApplyProperties(const JsonNode& properties) {
    _txtHlClr = TemplateProps::GetColor(properties, "txtHlClr", _txtHlClr);
    _disableClr = TemplateProps::GetColor(properties, "disableClr", _disableClr);
}
