#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/InputAction.h"

namespace platform {

class Input;

// A named group of actions that is enabled and disabled together. It joins
// the engine's input when built and leaves it when destroyed. A new map is
// disabled.
class InputActionMap {
public:
    InputActionMap(Input& input, std::string name);
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& GetName() const { return _name; }
    Input& GetInput() const { return *_input; }
    InputAction& AddAction(std::string name, std::vector<InputControl> bindings);
    InputAction* FindAction(std::string_view name) const;

    void Enable();
    // Releases pressed actions silently.
    void Disable();
    bool IsEnabled() const { return _enabled; }

private:
    friend class Input;
    // Called by Input after each device change while enabled.
    void Refresh();

    Input* _input;
    std::string _name;
    std::vector<std::unique_ptr<InputAction>> _actions;
    bool _enabled = false;
};

}  // namespace platform
