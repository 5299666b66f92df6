/*
 * Routes pointer clicks through Press, so they pass the same check as calls from code.
 */
#include "platform/ui/control/Button.h"

namespace platform {

bool Button::Press() {
    if (!IsInteractableNow()) return false;
    _onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace platform
