#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/backend/PlatformEvent.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"

namespace platform {

class Engine;
class GameObject;
class HeadlessEngine;

// Plays an engine's UI the way a player would: finds controls by path, taps
// them through the engine's input path and the event system (a tap and one
// frame), types into fields and reads what is shown. Each action returns
// false and keeps the reason in GetLastError() when it cannot be done: a
// missing or hidden control, or one that something else covers. It works on
// any backend: the input it makes is queued on the engine (Engine::QueueEvent)
// and the frame is run by the function it is given.
class UiDriver {
public:
    // Runs one frame of the engine (with whatever pacing the backend needs).
    using StepFrame = std::function<void()>;

    UiDriver(Engine& engine, StepFrame stepFrame, PointerDevice device = PointerDevice::Touch)
        : _engine(&engine), _stepFrame(std::move(stepFrame)), _device(device) {}
    // A headless engine, one frame of its fixed length per step.
    explicit UiDriver(HeadlessEngine& headless, PointerDevice device = PointerDevice::Touch);

    Engine& GetEngine() const { return *_engine; }

    // The active object at a path from a root ("Canvas/Popup/Dialog") or,
    // without a slash, by name anywhere.
    GameObject* Find(std::string_view path) const;

    // Taps the middle of the control's visible area and runs a frame.
    bool Click(std::string_view path);
    // Taps a screen point and runs a frame.
    void TapAt(const Vector2& screenPoint);
    // Focuses the input field with a tap, types `text` and runs a frame.
    bool Type(std::string_view path, const std::string& text);
    // Presses and releases a key, one frame.
    void PressKey(KeyCode key);
    // Moves the mouse over the control (or a point) and runs a frame.
    bool Hover(std::string_view path);
    void HoverAt(const Vector2& screenPoint);

    // The text of the Text on the object, or an input field's text; none
    // when it has neither.
    std::optional<std::string> GetText(std::string_view path) const;
    // Something of the object or below it is drawn with some area and colour
    // (a text only when it has some).
    bool IsShown(std::string_view path) const;
    // Some text drawn on screen contains `text` (lines of one text joined
    // with line breaks, or any single line).
    bool IsTextShown(std::string_view text) const;
    // The visible screen rectangle of the object (none when it is not drawn
    // and has no rectangle).
    std::optional<Rect> GetScreenRect(std::string_view path) const;

    const std::string& GetLastError() const { return _lastError; }

private:
    bool Fail(std::string reason);
    std::optional<Vector2> TargetPoint(std::string_view path);

    void Queue(PlatformEvent::Kind kind, const Vector2& position, PointerDevice device);

    Engine* _engine;
    StepFrame _stepFrame;
    PointerDevice _device;
    std::string _lastError;
};

}  // namespace platform
