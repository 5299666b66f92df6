#pragma once

#include <string>
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/EngineEvent.h"

namespace platform {

// Device controls an action can be bound to.
enum class InputControl {
    TouchPress,      // the first touch: pressed while a finger is down
    TouchPosition,   // the first touch's screen position
    MouseLeftPress,  // the left mouse button
    MousePosition,   // the mouse's screen position
};

class InputActionMap;

// A named action of an action map. Button actions (bound to presses) raise
// OnPressed and OnReleased; value actions (bound to positions) are read with
// ReadVector2. Events are raised on the main thread while the frame's input
// is processed, before the components' Update, and only while the map is
// enabled.
class InputAction {
public:
    InputAction(InputActionMap& map, std::string name, std::vector<InputControl> bindings);

    const std::string& GetName() const { return _name; }
    InputActionMap& GetMap() const { return *_map; }
    const std::vector<InputControl>& GetBindings() const { return _bindings; }
    bool IsButton() const;

    bool IsPressed() const { return _pressed; }
    // The value of the first bound position control (zero for buttons).
    Vector2 ReadVector2() const;

    EngineEvent<InputAction&>& OnPressed() { return _onPressed; }
    EngineEvent<InputAction&>& OnReleased() { return _onReleased; }

private:
    friend class InputActionMap;
    // Follows the bound controls after an input change.
    void Refresh();

    InputActionMap* _map;
    std::string _name;
    std::vector<InputControl> _bindings;
    bool _pressed = false;
    EngineEvent<InputAction&> _onPressed;
    EngineEvent<InputAction&> _onReleased;
};

}  // namespace platform
