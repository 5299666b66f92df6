#pragma once

#include <string>

#include "platform/engine/input/KeyCode.h"
#include "platform/engine/math/Vector2.h"

namespace platform {

enum class PointerDevice { Touch, Mouse };

// Something the backend observed since the last frame. Screen positions are
// in pixels with the origin at the bottom-left of the screen.
struct PlatformEvent {
    enum class Kind {
        PointerDown,
        PointerUp,
        PointerMove,
        // A mouse wheel or trackpad turned over `position`.
        Scroll,
        KeyDown,
        KeyUp,
        TextInput,
        Resize,
        Pause,
        Resume,
        QuitRequest,
    };

    Kind kind = Kind::PointerMove;
    PointerDevice device = PointerDevice::Mouse;
    int button = 0;  // mouse button: 0 left, 1 right, 2 middle
    Vector2 position;
    KeyCode key = KeyCode::None;
    Vector2 scrollDelta;  // Scroll: wheel steps, y > 0 turned away from the user
    std::string text;     // TextInput: UTF-8
    int width = 0;        // Resize
    int height = 0;
};

}  // namespace platform
