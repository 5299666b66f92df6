#include "login/dialogs/CaptchaKeyboardLift.h"

#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

void CaptchaKeyboardLift::Update() {
    const InputField* input = _input.Get();
    const bool isFocused = input && input->IsFocused();
    if (isFocused == _isLifted) return;
    auto* rect = GetGameObject().GetComponent<RectTransform>();
    if (!rect) return;
    _isLifted = isFocused;
    rect->SetAnchoredPosition(isFocused ? Vector2{_oriAnchoredPos.x, 0.0f} : _oriAnchoredPos);
}
