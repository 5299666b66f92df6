/*
 * Finds controls by path below a given object, fills in their translated texts and attaches click
 * handlers. Button reuses Text for its label, and a control that is not found comes back as null.
 */
#include "login/ui/LoginBind.h"

#include <string>

#include "framework/lang/TeskLang.h"
#include "platform/engine/object/Bind.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"

using namespace platform;

namespace LoginBind {

// The functions Button and Text hide the types of the same name in this namespace, so the types
// need the platform:: prefix.
platform::Button* Button(GameObject& root, std::string_view path, std::string_view sid,
                         std::function<void()> action) {
    auto* button = Bind<platform::Button>(root, path);
    if (!button) return nullptr;
    if (!sid.empty()) Text(button->GetGameObject(), "Text", sid);
    // Handlers add up: wiring the same button twice runs both actions on one click.
    if (action) button->OnClick().Add(std::move(action));
    return button;
}

platform::Text* Text(GameObject& root, std::string_view path, std::string_view sid) {
    auto* text = Bind<platform::Text>(root, path);
    // An empty `sid` keeps the text already there.
    if (text && !sid.empty()) text->SetText(TeskLang::Translate(sid));
    return text;
}

InputField* Field(GameObject& root, std::string_view path, std::string_view sid) {
    auto* field = Bind<InputField>(root, path);
    if (!field) return nullptr;
    if (auto* placeholder = Bind<platform::Text>(field->GetGameObject(), "Placeholder")) {
        placeholder->SetText(TeskLang::Translate(sid) + "...");
    }
    return field;
}

}  // namespace LoginBind
