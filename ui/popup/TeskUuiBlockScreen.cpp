#include "ui/popup/TeskUuiBlockScreen.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/PingPongColorText.h"

using namespace platform;

TeskUuiBlockScreen& TeskUuiBlockScreen::Create(GameObject& canvas, const std::shared_ptr<Font>& font) {
    Engine& engine = canvas.GetEngine();
    GameObject& root = engine.CreateObject(kObjectName, &canvas);
    EnsureRectTransform(root).Stretch();
    Image& backdrop = root.AddComponent<Image>();
    backdrop.SetColor(Color(0, 0, 0, kTranslucentAlpha));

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
    if (Image* backdrop = _backdrop.Get())
        backdrop->SetColor(Color(0, 0, 0, isHideBg ? 1.0f : kTranslucentAlpha));
}

void TeskUuiBlockScreen::Show(bool isShow) {
    if (GameObject* root = _gobj.Get()) root->SetActive(isShow);
}

void TeskUuiBlockScreen::Destroy() {
    if (GameObject* root = _gobj.Get()) root->Destroy();
    _gobj.Reset();
}

bool TeskUuiBlockScreen::IsShown() const {
    const GameObject* root = _gobj.Get();
    return root && !root->IsDestroyed() && root->IsActiveInHierarchy();
}
