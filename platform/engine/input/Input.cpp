/*
 * Turns platform events into per-frame key and pointer state and into press and release callbacks.
 * BeginFrame must run before a frame's events, and Process then takes them one at a time. Each
 * pointer event first updates the shared touch or mouse state, then refreshes the enabled action
 * maps, whose actions compare that state with their own last pressed flag and call back on a
 * change. Maps register with the input when constructed and leave it when destroyed, so the input
 * must outlive them.
 */
#include "platform/engine/input/Input.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/input/ClickInputActions.h"
#include "platform/engine/input/InputActionMap.h"

namespace platform {

// Clears only what belongs to a single frame. Held keys, held buttons and pointer positions carry
// over, since no new event arrives while they stay unchanged.
void Input::BeginFrame() {
    _keyDown.fill(false);
    _keyUp.fill(false);
    _mouseDown.fill(false);
    _mouseUp.fill(false);
    _inputString.clear();
    _pointerEvents.clear();
}

void Input::Process(const PlatformEvent& event) {
    using Kind = PlatformEvent::Kind;
    switch (event.kind) {
        case Kind::KeyDown: {
            const size_t index = Index(event.key);
            // Index 0 stands for no tracked key, so its events are dropped.
            if (index == 0) return;
            // Only the change from up to held counts, so a repeated KeyDown does not report a
            // second press. A press and release within one frame leave both _keyDown and _keyUp
            // set, with _keyHeld false.
            if (!_keyHeld[index]) _keyDown[index] = true;
            _keyHeld[index] = true;
            return;
        }
        case Kind::KeyUp: {
            const size_t index = Index(event.key);
            if (index == 0) return;
            if (_keyHeld[index]) _keyUp[index] = true;
            _keyHeld[index] = false;
            return;
        }
        case Kind::TextInput:
            _inputString += event.text;
            return;
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::PointerMove:
        case Kind::Scroll:
            break;
        default:
            return;
    }
    // Every pointer event is kept in arrival order, including scrolls and buttons outside the
    // tracked range.
    _pointerEvents.push_back(event);
    const bool down = event.kind == Kind::PointerDown;
    const bool up = event.kind == Kind::PointerUp;
    if (event.device == PointerDevice::Touch) {
        // The position is stored before the maps refresh, so a press or release handler reads the
        // place of the event that triggered it.
        _touchPosition = event.position;
        if (down) _touchPressed = true;
        if (up) _touchPressed = false;
    } else {
        _mousePosition = event.position;
        // The button is an array index here; others still move the pointer but leave the button
        // state alone.
        if (event.button >= 0 && event.button < 3) {
            if (down) {
                if (!_mouseHeld[event.button]) _mouseDown[event.button] = true;
                _mouseHeld[event.button] = true;
            }
            if (up) {
                if (_mouseHeld[event.button]) _mouseUp[event.button] = true;
                _mouseHeld[event.button] = false;
            }
        }
    }
    // Refreshing after each event rather than once a frame lets a press and release in the same
    // frame raise both callbacks.
    RefreshMaps();
}

void Input::RefreshMaps() {
    // A handler may create or destroy maps: work on a copy and skip the gone.
    const std::vector<InputActionMap*> maps = _maps;
    for (InputActionMap* map : maps) {
        // The search in the live list comes first, because a copied pointer may belong to a map
        // that an earlier handler destroyed and must not be dereferenced.
        if (std::find(_maps.begin(), _maps.end(), map) == _maps.end() || !map->IsEnabled()) continue;
        try {
            map->Refresh();
        } catch (const std::exception& failure) {
            // A throwing handler ends the refresh of its own map only; the remaining maps still
            // get their turn.
            _reportError(std::string("input handler failed: ") + failure.what());
        }
    }
}

void Input::AddMap(InputActionMap& map) {
    _maps.push_back(&map);
}

void Input::RemoveMap(InputActionMap& map) {
    std::erase(_maps, &map);
}

InputAction::InputAction(InputActionMap& map, std::string name, std::vector<InputControl> bindings)
    : _map(&map), _name(std::move(name)), _bindings(std::move(bindings)) {}

bool InputAction::IsButton() const {
    for (InputControl control : _bindings) {
        if (control == InputControl::TouchPress || control == InputControl::MouseLeftPress) return true;
    }
    return false;
}

// The first position binding in list order decides; without one the result is a default Vector2.
Vector2 InputAction::ReadVector2() const {
    const Input& input = _map->GetInput();
    for (InputControl control : _bindings) {
        if (control == InputControl::TouchPosition) return input.GetTouchPosition();
        if (control == InputControl::MousePosition) return input.GetMousePosition();
    }
    return {};
}

// Bindings combine as a logical or: with touch and left mouse both bound, releasing one while the
// other is held raises nothing.
void InputAction::Refresh() {
    const Input& input = _map->GetInput();
    bool pressed = false;
    for (InputControl control : _bindings) {
        if (control == InputControl::TouchPress && input.IsTouchPressed()) pressed = true;
        if (control == InputControl::MouseLeftPress && input.GetMouseButton(0)) pressed = true;
    }
    if (pressed == _pressed) return;
    // Stored before the callback, so a refresh started from inside the handler sees no change and
    // does not raise it again.
    _pressed = pressed;
    (pressed ? _onPressed : _onReleased).Invoke(*this);
}

InputActionMap::InputActionMap(Input& input, std::string name) : _input(&input), _name(std::move(name)) {
    // The input keeps this address, so the map has to stay where it was constructed.
    _input->AddMap(*this);
}

InputActionMap::~InputActionMap() {
    _input->RemoveMap(*this);
}

InputAction& InputActionMap::AddAction(std::string name, std::vector<InputControl> bindings) {
    // Each action is a separate allocation, so returned references stay valid when the vector
    // grows.
    _actions.push_back(std::make_unique<InputAction>(*this, std::move(name), std::move(bindings)));
    return *_actions.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& action : _actions) {
        if (action->GetName() == name) return action.get();
    }
    return nullptr;
}

void InputActionMap::Enable() {
    if (_enabled) return;
    _enabled = true;
    // Presses held since before enabling do not count as new presses.
    for (const auto& action : _actions) {
        // Takes over the current state without a callback. A button already held therefore raises
        // no press, but letting it go later does raise the release.
        action->_pressed = false;
        for (InputControl control : action->_bindings) {
            if ((control == InputControl::TouchPress && _input->IsTouchPressed()) ||
                (control == InputControl::MouseLeftPress && _input->GetMouseButton(0))) {
                action->_pressed = true;
            }
        }
    }
}

// Pressed actions are reset silently: no release callback follows.
void InputActionMap::Disable() {
    _enabled = false;
    for (const auto& action : _actions) action->_pressed = false;
}

void InputActionMap::Refresh() {
    // The flag is checked before each action, so a handler that disables the map stops the rest.
    // Indexing instead of iterators keeps the loop valid if a handler adds an action.
    for (size_t i = 0; i < _actions.size() && _enabled; ++i) _actions[i]->Refresh();
}

ClickInputActions::ClickInputActions(Input& input) : _click(input, "Click") {
    _touchPress = &_click.AddAction("TouchPress", {InputControl::TouchPress});
    _touchPosition = &_click.AddAction("TouchPosition", {InputControl::TouchPosition});
    _mouseLeftPress = &_click.AddAction("MouseLeftPress", {InputControl::MouseLeftPress});
    _mousePosition = &_click.AddAction("MousePosition", {InputControl::MousePosition});
}

}  // namespace platform
