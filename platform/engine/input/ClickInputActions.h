#pragma once

#include "platform/engine/input/InputActionMap.h"

namespace platform {

// The action map "Click": "TouchPress", "TouchPosition", "MouseLeftPress"
// and "MousePosition". A tap is the release of a press, read at the matching
// position.
class ClickInputActions {
public:
    explicit ClickInputActions(Input& input);

    InputActionMap& GetClick() { return _click; }
    InputAction& TouchPress() { return *_touchPress; }
    InputAction& TouchPosition() { return *_touchPosition; }
    InputAction& MouseLeftPress() { return *_mouseLeftPress; }
    InputAction& MousePosition() { return *_mousePosition; }

    void Enable() { _click.Enable(); }
    void Disable() { _click.Disable(); }

private:
    InputActionMap _click;
    InputAction* _touchPress;
    InputAction* _touchPosition;
    InputAction* _mouseLeftPress;
    InputAction* _mousePosition;
};

}  // namespace platform
