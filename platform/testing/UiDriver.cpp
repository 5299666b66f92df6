/*
 * Operates the UI as a user would: input is put into the engine's event queue and one frame is
 * stepped to have it handled, while questions about the screen are answered from a freshly
 * collected draw list. Click and Type first resolve a path to a point and check by a raycast that
 * the control would really receive the tap. Failures of these path-based inputs leave their reason
 * in _lastError. Layout is rebuilt before each collection, so changes made since the last frame
 * count.
 */
#include "platform/testing/UiDriver.h"

#include <algorithm>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/draw/UiDrawList.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

namespace {

// Walks up the parents, the object itself included. A null object gives false, which TargetPoint
// relies on when the raycast hits nothing.
bool IsAtOrBelow(const GameObject* object, const GameObject& ancestor) {
    for (; object; object = object->GetParent()) {
        if (object == &ancestor) return true;
    }
    return false;
}

Vector2 Middle(const Rect& rect) {
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

}  // namespace

// The step function keeps a reference to the headless engine, which therefore has to outlive the
// driver.
UiDriver::UiDriver(HeadlessEngine& headless, PointerDevice device)
    : UiDriver(
          headless.GetEngine(), [&headless] { headless.Step(); }, device) {}

void UiDriver::Queue(PlatformEvent::Kind kind, const Vector2& position, PointerDevice device) {
    PlatformEvent event;
    event.kind = kind;
    event.device = device;
    event.position = position;
    _engine->QueueEvent(std::move(event));
}

GameObject* UiDriver::Find(std::string_view path) const {
    return _engine->FindObject(path);
}

bool UiDriver::Fail(std::string reason) {
    _lastError = std::move(reason);
    return false;
}

std::optional<Rect> UiDriver::GetScreenRect(std::string_view path) const {
    GameObject* object = Find(path);
    if (!object) return std::nullopt;
    LayoutRebuilder::RebuildAll(*_engine);
    for (const UiDrawItem& item : UiDrawList::Collect(*_engine)) {
        // The first item drawn by the object itself decides; items of its children do not count
        // here, unlike in IsShown.
        if (item.object == object) return item.VisibleRect();
    }
    // An object that draws nothing of its own, such as a plain container, still has a rectangle to
    // aim at.
    if (const RectTransform* rect = object->GetComponent<RectTransform>()) return rect->GetScreenRect();
    return std::nullopt;
}

std::optional<Vector2> UiDriver::TargetPoint(std::string_view path) {
    GameObject* object = Find(path);
    if (!object) {
        Fail("no active object " + std::string(path));
        return std::nullopt;
    }
    const std::optional<Rect> rect = GetScreenRect(path);
    if (!rect || rect->width <= 0 || rect->height <= 0) {
        Fail(std::string(path) + " has no visible area");
        return std::nullopt;
    }
    const Vector2 point = Middle(*rect);
    GameObject* hit = EventSystem::Get(*_engine).RaycastTop(point);
    // A hit on a descendant counts, since a tap on a button's label is meant for the button. A hit
    // on anything else, a parent included, means the control would not get the tap.
    if (!IsAtOrBelow(hit, *object)) {
        Fail(std::string(path) + " is covered by " +
             (hit ? hit->GetName() : std::string("nothing that catches taps")));
        return std::nullopt;
    }
    return point;
}

bool UiDriver::Click(std::string_view path) {
    const std::optional<Vector2> point = TargetPoint(path);
    if (!point) return false;
    TapAt(*point);
    return true;
}

void UiDriver::TapAt(const Vector2& screenPoint) {
    EventSystem::Get(*_engine);
    Queue(PlatformEvent::Kind::PointerDown, screenPoint, _device);
    // Press and release are both queued before the single frame runs, so one call makes a complete
    // tap and leaves no pointer held down.
    Queue(PlatformEvent::Kind::PointerUp, screenPoint, _device);
    _stepFrame();
}

bool UiDriver::Type(std::string_view path, const std::string& text) {
    GameObject* object = Find(path);
    InputField* field = object ? object->GetComponent<InputField>() : nullptr;
    if (!field) return Fail(std::string(path) + " is no input field");
    // A field that already has the focus is not tapped again. Otherwise Click has to succeed, and
    // the focus is checked afterwards because a tap that arrives need not focus the field.
    if (!field->IsFocused() && !Click(path)) return false;
    if (!field->IsFocused()) return Fail(std::string(path) + " did not take the focus");
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::TextInput;
    event.text = text;
    _engine->QueueEvent(std::move(event));
    _stepFrame();
    return true;
}

void UiDriver::PressKey(KeyCode key) {
    // Down and up share one frame, as with a tap, so this cannot hold a key across frames.
    for (const PlatformEvent::Kind kind : {PlatformEvent::Kind::KeyDown, PlatformEvent::Kind::KeyUp}) {
        PlatformEvent event;
        event.kind = kind;
        event.key = key;
        _engine->QueueEvent(std::move(event));
    }
    _stepFrame();
}

bool UiDriver::Hover(std::string_view path) {
    GameObject* object = Find(path);
    if (!object) return Fail("no active object " + std::string(path));
    const std::optional<Rect> rect = GetScreenRect(path);
    if (!rect) return Fail(std::string(path) + " has no rectangle");
    // No raycast here: the pointer moves to the middle even when something covers the object.
    HoverAt(Middle(*rect));
    return true;
}

void UiDriver::HoverAt(const Vector2& screenPoint) {
    EventSystem::Get(*_engine);
    Queue(PlatformEvent::Kind::PointerMove, screenPoint, PointerDevice::Mouse);
    _stepFrame();
}

std::optional<std::string> UiDriver::GetText(std::string_view path) const {
    GameObject* object = Find(path);
    if (!object) return std::nullopt;
    // The input field comes first, so an object with both components reports the field's content.
    // Children are not searched: a button whose label is a child object has no text here.
    if (const InputField* field = object->GetComponent<InputField>()) return field->GetText();
    if (const Text* text = object->GetComponent<Text>()) return text->GetText();
    return std::nullopt;
}

bool UiDriver::IsShown(std::string_view path) const {
    GameObject* object = Find(path);
    if (!object) return false;
    LayoutRebuilder::RebuildAll(*_engine);
    for (const UiDrawItem& item : UiDrawList::Collect(*_engine)) {
        // One visible item at or below the object is enough, so a container counts as shown
        // through its children. Fully transparent items do not count.
        if (!IsAtOrBelow(item.object, *object) || item.color.a <= 0.0f) continue;
        // Text with no lines or only empty ones draws nothing, yet its rectangle may have a size,
        // so it must not count as shown.
        if (item.kind == UiDrawItem::Kind::Text &&
            std::all_of(item.lines.begin(), item.lines.end(),
                        [](const std::string& line) { return line.empty(); })) {
            continue;
        }
        const Rect visible = item.VisibleRect();
        if (visible.width > 0 && visible.height > 0) return true;
    }
    return false;
}

}  // namespace platform

namespace platform {

// Looks for the text as a case-sensitive part of a single text item; it is not pieced together
// from neighbouring items. An empty text is refused, as it would match every item.
bool UiDriver::IsTextShown(std::string_view text) const {
    if (text.empty()) return false;
    LayoutRebuilder::RebuildAll(*_engine);
    for (const UiDrawItem& item : UiDrawList::Collect(*_engine)) {
        if (item.kind != UiDrawItem::Kind::Text || item.color.a <= 0.0f) continue;
        std::string joined;
        for (const std::string& line : item.lines) {
            if (line.find(text) != std::string::npos) return true;
            // Lines are joined with a space so that wrapping does not hide a match: "Log" and "in"
            // on two lines are still found as "Log in".
            joined += (joined.empty() ? "" : " ") + line;
        }
        if (joined.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace platform
