/*
 * Shifts a panel's children up while its input field has the focus and back down afterwards.
 * LateUpdate works out the wanted shift, and MoveContents applies only the change against _lift,
 * so repeated frames do not add up.
 */
#include "login/dialogs/CaptchaKeyboardLift.h"

#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

void CaptchaKeyboardLift::LateUpdate() {
    const InputField* input = _input.Get();
    const bool isFocused = input && input->IsFocused();
    const auto* rect = GetGameObject().GetComponent<RectTransform>();
    // Where the layout placed the panel, measured while it is not lifted.
    const float wanted = isFocused && rect ? -rect->GetAnchoredPosition().y : 0.0f;
    if (wanted == _lift) return;
    // With the panel at y = -120, gaining the focus moves the children by 120, and losing it by 0
    // - 120 = -120.
    MoveContents(wanted - _lift);
    _lift = wanted;
}

void CaptchaKeyboardLift::MoveContents(float dy) {
    GameObject& panel = GetGameObject();
    for (size_t i = 0; i < panel.GetChildCount(); ++i) {
        if (auto* child = panel.GetChild(i).GetComponent<RectTransform>()) {
            child->SetAnchoredPosition(child->GetAnchoredPosition() + Vector2{0.0f, dy});
        }
    }
}
