/*
 * Turns raw pointer events into calls on UI components and tracks hover, press, drag and
 * selection. Update lays out the UI, then handles the events in order: each is tested against the
 * hit list and passed, with the object found, to the method for its kind. Mouse and touch keep
 * separate state, which carries a press from PointerDown through PointerMove to PointerUp.
 * RaycastLaidOut relies on finished layout, so LayoutRebuilder has to run before it.
 */
#include "platform/ui/event/EventSystem.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/Input.h"
#include "platform/ui/UiToolkit.h"
#include "platform/ui/draw/UiDrawList.h"
#include "platform/ui/event/EventHandlers.h"
#include "platform/ui/event/ExecuteEvents.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace platform {

EventSystem* EventSystem::Find(const Engine& engine) {
    const GameObject* system = UiToolkit::FindSystemObject(engine);
    return system ? system->GetComponent<EventSystem>() : nullptr;
}

EventSystem& EventSystem::Get(Engine& engine) {
    GameObject& system = UiToolkit::GetSystemObject(engine);
    if (EventSystem* events = system.GetComponent<EventSystem>()) return *events;
    return system.AddComponent<EventSystem>();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // Handlers run while the selection changes; a call from one of them is ignored, so changes
    // cannot nest.
    if (_selectionChanging || object == _selected.Get()) return;
    _selectionChanging = true;
    BaseEventData data;
    data.eventSystem = this;
    GameObject* old = _selected.Get();
    // Stored before the handlers run, so an OnDeselect handler that asks already sees the new
    // selection.
    _selected = object;
    ExecuteEvents::Execute<IDeselectHandler>(old,
                                             [&](IDeselectHandler& handler) { handler.OnDeselect(data); });
    ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& handler) { handler.OnSelect(data); });
    _selectionChanging = false;
}

GameObject* EventSystem::RaycastTop(const Vector2& screenPoint) {
    LayoutRebuilder::RebuildAll(GetEngine());
    return RaycastLaidOut(screenPoint);
}

GameObject* EventSystem::RaycastLaidOut(const Vector2& screenPoint) const {
    const std::vector<UiDrawItem> items = UiDrawList::CollectHitTargets(GetEngine());
    // The list runs back to front, so the first match from the end is the topmost.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->raycastable && it->VisibleRect().Contains(screenPoint)) return it->object;
    }
    return nullptr;
}

GameObject* EventSystem::GetHoveredObject(PointerDevice device) const {
    const PointerState& state = device == PointerDevice::Touch ? _touch : _mouse;
    return state.hovered.empty() ? nullptr : state.hovered.front().Get();
}

// The hovered list holds the hit object and its ancestors, deepest first. Moving from one button
// to another in the same panel sends an exit to the first and an enter to the second, and nothing
// to the panel.
void EventSystem::HandleEnterExit(PointerState& state, GameObject* target) {
    GameObject* current = state.hovered.empty() ? nullptr : state.hovered.front().Get();
    // Two nulls still go on if the list is not empty: the deepest object is gone and its ancestors
    // need their exit.
    if (target == current && (target || state.hovered.empty())) return;
    PointerEventData& data = state.data;
    std::vector<GameObject*> chain;
    for (GameObject* object = target; object; object = object->GetParent()) chain.push_back(object);
    // Objects left: every old one that is not above the new target.
    std::vector<ObjectRef<GameObject>> old;
    old.swap(state.hovered);
    for (const auto& ref : old) {
        GameObject* object = ref.Get();
        if (!object || std::find(chain.begin(), chain.end(), object) != chain.end()) continue;
        ExecuteEvents::Execute<IPointerExitHandler>(object,
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    // Objects entered: every new one that was not hovered before.
    for (GameObject* object : chain) {
        const bool wasHovered = std::any_of(
            old.begin(), old.end(), [&](const ObjectRef<GameObject>& ref) { return ref.Get() == object; });
        state.hovered.emplace_back(object);
        if (!wasHovered) {
            ExecuteEvents::Execute<IPointerEnterHandler>(
                object, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        }
    }
}

void EventSystem::PointerDown(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.data;
    state.pressed = true;
    data.pressPosition = data.position;
    data.eligibleForClick = true;
    data.dragging = false;
    data.pointerCurrentRaycast = hit;
    HandleEnterExit(state, hit);

    // A press outside the selected object drops the selection before the press handlers run, which
    // may then select something new.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != _selected.Get()) ClearSelection();
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // No object took the press, so the one that would take a click is remembered for the release.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    data.pointerPress = press;
    // Looked up apart from the press target: a button inside a scroll area can take the press
    // while the area takes the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
}

void EventSystem::PointerMove(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.data;
    data.pointerCurrentRaycast = hit;
    if (&state == &_mouse || state.pressed) HandleEnterExit(state, hit);
    if (!state.pressed) return;
    GameObject* drag = data.pointerDrag.Get();
    // Without a drag target the press stays eligible for a click however far the pointer moves;
    // PointerUp then decides by the object under it.
    if (!drag) return;
    // With a threshold of 10, a press at (0, 0) moved to (6, 8) has distance 10 and starts the
    // drag.
    if (!data.dragging && Vector2::Distance(data.pressPosition, data.position) >= _dragThreshold) {
        data.dragging = true;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // The press ends early once another object takes over the drag. Clearing pointerPress
        // keeps PointerUp from sending a second release.
        if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pointerPress.Reset();
        }
        data.eligibleForClick = false;
    }
    if (data.dragging) {
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::PointerUp(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.data;
    data.pointerCurrentRaycast = hit;
    if (&state == &_mouse) HandleEnterExit(state, hit);
    state.pressed = false;
    GameObject* press = data.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the release over the object that was pressed, or over a child whose clicks it
    // handles.
    if (press && data.eligibleForClick &&
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) == press) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
    // A finger that lifts no longer hovers anything.
    if (&state == &_touch) HandleEnterExit(state, nullptr);
}

void EventSystem::Scroll(PointerState& state, GameObject* hit, const Vector2& delta) {
    PointerEventData& data = state.data;
    data.pointerCurrentRaycast = hit;
    HandleEnterExit(state, hit);
    data.scrollDelta = delta;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data); });
    // Cleared so that later events of this pointer do not carry an old scroll.
    data.scrollDelta = {};
}

void EventSystem::ProcessPointerEvent(const PlatformEvent& event) {
    using Kind = PlatformEvent::Kind;
    if (event.device == PointerDevice::Mouse && event.kind != Kind::PointerMove && event.button != 0) return;
    PointerState& state = StateOf(event.device);
    state.seen = true;
    state.data.eventSystem = this;
    state.data.device = event.device;
    // Has to come before the position is overwritten: from x = 100 to 130 the delta is 30.
    state.data.delta = event.position - state.data.position;
    state.data.position = event.position;
    // Tested anew for each event, since handlers of the previous one may have changed the UI.
    GameObject* hit = RaycastLaidOut(event.position);
    switch (event.kind) {
        case Kind::PointerDown:
            if (!state.pressed) PointerDown(state, hit);
            break;
        case Kind::PointerUp:
            if (state.pressed) PointerUp(state, hit);
            break;
        case Kind::PointerMove:
            PointerMove(state, hit);
            break;
        case Kind::Scroll:
            Scroll(state, hit, event.scrollDelta);
            break;
        default:
            break;
    }
}

void EventSystem::Update() {
    LayoutRebuilder::RebuildAll(GetEngine());
    const std::vector<PlatformEvent> events = GetEngine().GetInput().GetPointerEvents();
    for (const PlatformEvent& event : events) ProcessPointerEvent(event);
    // The UI may have moved under a mouse that stands still.
    if (_mouse.seen && events.empty()) HandleEnterExit(_mouse, RaycastLaidOut(_mouse.data.position));
    // An inactive object keeps the selection but gets no updates.
    if (GameObject* selected = _selected.Get(); selected && selected->IsActiveInHierarchy()) {
        BaseEventData data;
        data.eventSystem = this;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    }
}

void EventSystem::LateUpdate() {
    // Lays out again what handlers changed after the rebuild in Update.
    LayoutRebuilder::RebuildAll(GetEngine());
}

}  // namespace platform
