/*
 * Drives the UI as a user would: it resolves an object by path, works out where it lies on screen,
 * feeds pointer or key input to the headless backend and then calls Step once. Path-based actions
 * return false on failure and leave the reason in _lastError. Queries that depend on positions
 * rebuild the layout before looking at the draw list.
 */
#include "platform/headless/UiDriver.h"

#include <algorithm>
#include <vector>

#include "platform/engine/object/GameObject.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/draw/UiDrawList.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/rect/RectTransform.h"

namespace {

// Climbs the parent chain. A null object gives false, so a raycast that hit nothing can be passed
// in directly.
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

GameObject* UiDriver::Find(std::string_view path) const {
    return _headless->GetEngine().FindObject(path);
}

// Returns false so that callers can record the reason and leave in one statement. Successful
// actions here do not reset the reason, so read it only after a failure.
bool UiDriver::Fail(std::string reason) {
    _lastError = std::move(reason);
    return false;
}

std::optional<Rect> UiDriver::GetScreenRect(std::string_view path) const {
    GameObject* object = Find(path);
    if (!object) return std::nullopt;
    LayoutRebuilder::RebuildAll(_headless->GetEngine());
    // What the object itself draws decides first; the RectTransform below is the fallback for
    // objects without a draw item, such as plain containers.
    for (const UiDrawItem& item : UiDrawList::Collect(_headless->GetEngine())) {
        if (item.object == object) return item.VisibleRect();
    }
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
    GameObject* hit = EventSystem::Get(_headless->GetEngine()).RaycastTop(point);
    // A hit on a descendant counts, as a label may lie on top of its button. Only the middle is
    // tested, so an object covered elsewhere still passes.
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
    EventSystem::Get(_headless->GetEngine());
    HeadlessBackend& backend = _headless->GetBackend();
    // Press and release are both sent before the single Step, so no frame is stepped with the
    // pointer held down.
    backend.PointerDown(screenPoint, _device);
    backend.PointerUp(screenPoint, _device);
    _headless->Step();
}

bool UiDriver::Type(std::string_view path, const std::string& text) {
    GameObject* object = Find(path);
    InputField* field = object ? object->GetComponent<InputField>() : nullptr;
    if (!field) return Fail(std::string(path) + " is no input field");
    // A field that already has the focus is not clicked, so it may be covered. When Click fails,
    // its own reason stays in _lastError.
    if (!field->IsFocused() && !Click(path)) return false;
    if (!field->IsFocused()) return Fail(std::string(path) + " did not take the focus");
    _headless->GetBackend().TypeText(text);
    _headless->Step();
    return true;
}

void UiDriver::PressKey(KeyCode key) {
    _headless->GetBackend().PressKey(key);
    _headless->Step();
}

bool UiDriver::Hover(std::string_view path) {
    GameObject* object = Find(path);
    if (!object) return Fail("no active object " + std::string(path));
    const std::optional<Rect> rect = GetScreenRect(path);
    // Unlike Click, this neither raycasts nor asks for a positive area, so covered objects can be
    // hovered too.
    if (!rect) return Fail(std::string(path) + " has no rectangle");
    HoverAt(Middle(*rect));
    return true;
}

void UiDriver::HoverAt(const Vector2& screenPoint) {
    EventSystem::Get(_headless->GetEngine());
    _headless->GetBackend().PointerMove(screenPoint, PointerDevice::Mouse);
    _headless->Step();
}

std::optional<std::string> UiDriver::GetText(std::string_view path) const {
    GameObject* object = Find(path);
    if (!object) return std::nullopt;
    // The input field is asked first, so an object with both components reports what the field
    // contains.
    if (const InputField* field = object->GetComponent<InputField>()) return field->GetText();
    if (const Text* text = object->GetComponent<Text>()) return text->GetText();
    return std::nullopt;
}

bool UiDriver::IsShown(std::string_view path) const {
    GameObject* object = Find(path);
    if (!object) return false;
    LayoutRebuilder::RebuildAll(_headless->GetEngine());
    for (const UiDrawItem& item : UiDrawList::Collect(_headless->GetEngine())) {
        if (!IsAtOrBelow(item.object, *object) || item.color.a <= 0.0f) continue;
        // Text needs at least one non-empty line to count. For an item without lines all_of is
        // true, so it is skipped as well.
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
