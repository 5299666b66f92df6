#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/backend/PlatformEvent.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/math/Vector2.h"

namespace platform {

class InputActionMap;

// Keyboard, first touch and mouse state, updated from the backend's events
// at the start of every frame. The "Down" and "Up" queries are true during
// the frame in which the change happened.
class Input {
public:
    using ErrorReporter = std::function<void(std::string_view)>;

    explicit Input(ErrorReporter reportError) : _reportError(std::move(reportError)) {}

    bool GetKey(KeyCode key) const { return _keyHeld[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return _keyDown[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return _keyUp[Index(key)]; }
    // Text typed during this frame (UTF-8).
    const std::string& GetInputString() const { return _inputString; }

    bool IsTouchPressed() const { return _touchPressed; }
    const Vector2& GetTouchPosition() const { return _touchPosition; }
    bool GetMouseButton(int button) const { return button >= 0 && button < 3 && _mouseHeld[button]; }
    bool GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && _mouseDown[button]; }
    bool GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && _mouseUp[button]; }
    const Vector2& GetMousePosition() const { return _mousePosition; }
    // The pointer events of this frame, in order (for the UI event system).
    const std::vector<PlatformEvent>& GetPointerEvents() const { return _pointerEvents; }

    // Starts a frame: forgets the last frame's changes.
    void BeginFrame();
    // Applies one input event and lets the enabled action maps react.
    void Process(const PlatformEvent& event);

private:
    friend class InputActionMap;
    void AddMap(InputActionMap& map);
    void RemoveMap(InputActionMap& map);
    void RefreshMaps();

    static size_t Index(KeyCode key) {
        const auto index = static_cast<size_t>(key);
        return index < static_cast<size_t>(KeyCode::Count) ? index : 0;
    }

    ErrorReporter _reportError;
    static constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);
    std::array<bool, kKeyCount> _keyHeld{};
    std::array<bool, kKeyCount> _keyDown{};
    std::array<bool, kKeyCount> _keyUp{};
    std::string _inputString;
    bool _touchPressed = false;
    Vector2 _touchPosition;
    std::array<bool, 3> _mouseHeld{};
    std::array<bool, 3> _mouseDown{};
    std::array<bool, 3> _mouseUp{};
    Vector2 _mousePosition;
    std::vector<PlatformEvent> _pointerEvents;
    std::vector<InputActionMap*> _maps;
};

}  // namespace platform
