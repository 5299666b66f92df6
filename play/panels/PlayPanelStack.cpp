#include "play/panels/PlayPanelStack.h"

#include "platform/engine/object/GameObject.h"
#include "platform/ui/panel/PanelStack.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

PanelStack* PlayPanelStack::Find(GameObject& panel) {
    for (GameObject* object = panel.GetParent(); object; object = object->GetParent()) {
        if (PanelStack* stack = object->GetComponent<PanelStack>()) return stack;
    }
    return nullptr;
}

void PlayPanelStack::Open(GameObject& panel, std::function<void()> onBackClose) {
    PanelStack* stack = Find(panel);
    if (!stack) {
        panel.SetActive(true);
        return;
    }
    PanelStack::Options options;
    // The board and its buttons stay in view below.
    options.hideBelow = false;
    // The stack has already taken the panel off when this runs, so the
    // panel's close may call Hide again safely.
    options.onClosed = [isHiding = _isHiding, onBackClose = std::move(onBackClose)] {
        if (!*isHiding && onBackClose) onBackClose();
    };
    stack->Push(panel, std::move(options));
}

void PlayPanelStack::Hide(GameObject& panel) {
    PanelStack* stack = Find(panel);
    if (stack && stack->Contains(panel)) {
        *_isHiding = true;
        stack->PopTo(panel);
        stack->Pop();
        *_isHiding = false;
    }
    panel.SetActive(false);
}

bool PlayPanelStack::Show(GameObject* panel, bool isShow, std::function<void()> onBackClose) {
    if (!panel) return false;
    if (!isShow) {
        Hide(*panel);
        return false;
    }
    Open(*panel, std::move(onBackClose));
    TeskUui::ClearUiFocus(panel->GetEngine());
    return true;
}
