/*
 * Builds and drives a full-screen cover made of a backdrop image and a blinking text. Create makes
 * the objects and stores references to them; Setup, Show and Destroy work through those references
 * and skip whatever is gone. Showing and preparing are separate steps, so Setup does not make a
 * hidden cover visible.
 */
#include "ui/popup/TeskUuiBlockScreen.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/StyleSheet.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/PingPongColorText.h"

using namespace platform;

TeskUuiBlockScreen& TeskUuiBlockScreen::Create(GameObject& canvas, const std::shared_ptr<Font>& font) {
    Engine& engine = canvas.GetEngine();
    GameObject& root = engine.CreateObject(kObjectName, &canvas);
    EnsureRectTransform(root).Stretch();
    const StyleSheet& styles = engine.GetStyles();
    Image& backdrop = root.AddComponent<Image>();
    backdrop.SetColor(Color(0, 0, 0, kTranslucentAlpha));
    // Applied after the built-in colour, so the style sheet can override it; the text below
    // follows the same order.
    styles.ApplyTo(backdrop, kBackdropStyle);

    GameObject& textObject = engine.CreateObject("Text", &root);
    EnsureRectTransform(textObject).Stretch();
    Text& text = textObject.AddComponent<Text>();
    text.SetFont(font);
    text.SetFontSize(kFontSize);
    text.SetFontStyle(FontStyle::Bold);
    text.SetColor(Color::White());
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text.SetVerticalOverflow(VerticalWrapMode::Overflow);
    text.SetRaycastTarget(false);
    styles.ApplyTo(text, kTextStyle);

    TeskUuiBlockScreen& blockScreen = root.AddComponent<TeskUuiBlockScreen>();
    blockScreen._gobj = &root;
    blockScreen._backdrop = &backdrop;
    blockScreen._pingPongTxt = &textObject.AddComponent<PingPongColorText>();
    return blockScreen;
}

void TeskUuiBlockScreen::Setup(const std::string& text, bool isHideBg) {
    if (PingPongColorText* blink = _pingPongTxt.Get()) {
        blink->SetText(text + "...");
        blink->ResetColor();
    }
    if (Image* backdrop = _backdrop.Get()) {
        // Read from the style sheet again rather than from the image, whose alpha may still be 1
        // from an earlier call with isHideBg. That flag raises only the alpha, from 100/255 (about
        // 0.39) by default to 1, and keeps the sheet's red, green and blue.
        const Color translucent = backdrop->GetEngine().GetStyles().GetColor(
            kBackdropStyle, "color", Color(0, 0, 0, kTranslucentAlpha));
        backdrop->SetColor(isHideBg ? Color(translucent.r, translucent.g, translucent.b, 1.0f) : translucent);
    }
}

void TeskUuiBlockScreen::Show(bool isShow) {
    if (GameObject* root = _gobj.Get()) root->SetActive(isShow);
}

void TeskUuiBlockScreen::Destroy() {
    if (GameObject* root = _gobj.Get()) root->Destroy();
    // With the reference cleared, later Show or Destroy calls do nothing and IsShown returns
    // false.
    _gobj.Reset();
}

bool TeskUuiBlockScreen::IsShown() const {
    const GameObject* root = _gobj.Get();
    // Active in the hierarchy, so a cover under an inactive parent counts as not shown.
    return root && !root->IsDestroyed() && root->IsActiveInHierarchy();
}
