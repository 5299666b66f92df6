/*
 * Looks up a control by path, then applies the optional translation and click handler.
 */
#include "play/panels/PanelBind.h"

#include "framework/lang/TeskLang.h"
#include "platform/engine/object/Bind.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"

namespace PanelBind {

platform::Text* Text(platform::GameObject& root, std::string_view path, std::string_view sid) {
    platform::Text* text = platform::Bind<platform::Text>(root, path);
    if (text && !sid.empty()) text->SetText(TeskLang::Translate(sid));
    return text;
}

platform::Button* Button(platform::GameObject& root, std::string_view path, std::function<void()> action,
                         std::string_view sid) {
    platform::Button* button = platform::Bind<platform::Button>(root, path);
    // Without a button the action is dropped, and callers get null to store or ignore.
    if (!button) return nullptr;
    if (!sid.empty()) Text(button->GetGameObject(), "Text", sid);
    // Handlers add up: calling this twice for the same button makes one press run both actions.
    if (action) button->OnClick().Add(std::move(action));
    return button;
}

}  // namespace PanelBind
