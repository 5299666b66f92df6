/*
 * Wraps a button found by path and switches its look between chosen and not chosen. Init must
 * succeed first; SetSelect and Show then work on the references it stored and skip parts that do
 * not exist.
 */
#include "ui/helpers/TeskUuiSelectButton.h"

#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

bool TeskUuiSelectButton::Init(Transform& tf, std::string_view uiPath, std::function<void()> action,
                               std::string_view sid) {
    Button* button = TeskUui::InitButton(tf, uiPath, std::move(action), sid);
    _bt = button;
    if (!button) return false;
    _img = button->GetComponent<Image>();
    if (GameObject* text = button->GetGameObject().Find("Text")) _text = text->GetComponent<Text>();
    return true;
}

void TeskUuiSelectButton::SetSelect(bool isSel) {
    if (Graphic* img = _img.Get()) {
        const Color base = isSel ? Color::White() : Color::Black();
        // Only red, green and blue change; the alpha is read back from the image, so a
        // half-transparent image stays half transparent.
        img->SetColor(Color(base.r, base.g, base.b, img->GetColor().a));
    }
    if (Text* text = _text.Get()) text->SetAlpha(isSel ? 1.0f : kUnselectedTextAlpha);
}

void TeskUuiSelectButton::Show(bool isShow) {
    // The whole object is switched, so the child text goes with it.
    if (Button* button = _bt.Get()) button->GetGameObject().SetActive(isShow);
}
