#include "platform/ui/control/Button.h"

bool Button::Press() {
    if (!IsInteractableNow()) return false;
    _onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}
