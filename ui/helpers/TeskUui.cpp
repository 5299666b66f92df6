/*
 * Helpers that find a control by its path under a transform, then set its translated text, attach
 * a handler or adjust it. The Init functions share FindControl and return null when the control is
 * missing, so callers must test the result before using it. Two further helpers shift a rectangle
 * and drop the current UI selection.
 */
#include "ui/helpers/TeskUui.h"

#include <string>

#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/control/ScrollRect.h"
#include "platform/ui/control/Toggle.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/TeskUnitConst.h"

using namespace platform;

namespace {

// Null means either that nothing lies at the path or that the object there has no T.
template <typename T>
T* FindControl(Transform& tf, std::string_view uiPath) {
    Transform* found = tf.Find(uiPath);
    return found ? found->GetGameObject().GetComponent<T>() : nullptr;
}

}  // namespace

Button* TeskUui::InitButton(Transform& tf, std::string_view uiPath, std::function<void()> action,
                            std::string_view sid) {
    Button* button = FindControl<Button>(tf, uiPath);
    if (!button) return nullptr;
    // The label is looked up as "Text" below the button. A button without one still works, since
    // InitText's null result is ignored.
    if (!sid.empty()) InitText(button->GetTransform(), "Text", sid);
    // Handlers are added, not replaced, so initialising the same button twice makes one click run
    // both actions.
    if (action) button->OnClick().Add(std::move(action));
    return button;
}

Text* TeskUui::InitText(Transform& tf, std::string_view uiPath, std::string_view sid) {
    Text* text = FindControl<Text>(tf, uiPath);
    // An empty sid leaves the text as the layout has it.
    if (text && !sid.empty()) text->SetText(TeskLang::Translate(sid));
    return text;
}

InputField* TeskUui::InitInputField(Transform& tf, std::string_view uiPath, std::string_view sid) {
    InputField* field = FindControl<InputField>(tf, uiPath);
    if (!field) return nullptr;
    // The placeholder is optional; the field is returned without it too.
    if (Text* placeholder = FindControl<Text>(field->GetTransform(), "Placeholder")) {
        placeholder->SetText(TeskLang::Translate(sid) + "...");
    }
    return field;
}

Dropdown* TeskUui::InitDropdown(Transform& tf, std::string_view uiPath) {
    Dropdown* dropdown = FindControl<Dropdown>(tf, uiPath);
    if (!dropdown) return nullptr;
    // The wheel sensitivity is applied to the dropdown's list template and skipped on mobile
    // platforms.
    if (!dropdown->GetEngine().GetApplication().IsMobilePlatform()) {
        if (GameObject* list = dropdown->GetTemplate()) {
            if (ScrollRect* scroll = list->GetComponent<ScrollRect>()) {
                scroll->SetScrollSensitivity(TeskUnitConst::WIN_SCROLL_SENSITIVE);
            }
        }
    }
    return dropdown;
}

Toggle* TeskUui::InitToggle(Transform& tf, std::string_view uiPath, std::function<void(bool)> action) {
    Toggle* toggle = FindControl<Toggle>(tf, uiPath);
    if (toggle && action) toggle->OnValueChanged().Add(std::move(action));
    return toggle;
}

RectTransform* TeskUui::MoveUiRect(Transform& tf, float x, float y) {
    RectTransform* rect = tf.GetGameObject().GetComponent<RectTransform>();
    // The offset is relative, so repeated calls add up: from (10, 5), a move by (3, -2) gives (13,
    // 3).
    if (rect) rect->SetLocalPosition(rect->GetLocalPosition() + Vector2(x, y));
    return rect;
}

void TeskUui::ClearUiFocus(Engine& engine) {
    // Without an event system there is no selection to clear.
    if (EventSystem* events = EventSystem::Find(engine)) events->ClearSelection();
}
