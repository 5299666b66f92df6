#pragma once

#include <vector>

#include "platform/engine/backend/PlatformEvent.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"
#include "platform/ui/event/EventData.h"

namespace platform {

class Engine;
class GameObject;

// Routes pointers and the keyboard to the UI and keeps the current selection
// (the object with the UI focus). Every frame it lays the UI out, then
// handles the frame's pointer events in order:
//   - the object a pointer is over gets pointer enter, the ones it left get
//     pointer exit (the whole parent chain, like nested hover areas); the
//     mouse hovers all the time, a touch only while it is down;
//   - a press gives pointer down to the first object upward that handles it
//     and clears the selection unless the press is on the selected control;
//   - a release gives pointer up to the pressed object, and a click when it
//     is released over the same object without dragging;
//   - moving a pressed pointer past the drag threshold starts a drag
//     (scroll views, sliders), which cancels the click;
//   - a turn of the mouse wheel goes to the first object upward that scrolls.
// Then the selected object gets its per-frame keyboard call. Only the left
// mouse button and the first touch take part.
class EventSystem : public Component {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;

    // The toolkit's event system, or nullptr before it exists.
    static EventSystem* Find(const Engine& engine);
    // The toolkit's event system, created when missing.
    static EventSystem& Get(Engine& engine);

    GameObject* GetCurrentSelectedGameObject() const { return _selected.Get(); }
    // Makes `object` the selection: the old one gets deselect, the new one
    // select. Selecting the current selection does nothing; a change asked
    // for while one is under way is ignored.
    void SetSelectedGameObject(GameObject* object);
    // Clears the UI focus.
    void ClearSelection() { SetSelectedGameObject(nullptr); }

    // The top graphic that catches pointers at a screen point (after laying
    // the UI out), or nullptr.
    GameObject* RaycastTop(const Vector2& screenPoint);
    // Whether a screen point lies over any control or other UI graphic that
    // catches pointers.
    bool IsPointerOverControl(const Vector2& screenPoint) { return RaycastTop(screenPoint) != nullptr; }
    // The object the pointer of `device` is over, as of its last event.
    GameObject* GetHoveredObject(PointerDevice device) const;

    float GetDragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        bool seen = false;
        // The hovered object and its parents, deepest first.
        std::vector<ObjectRef<GameObject>> hovered;
    };

    // Handles one of the frame's pointer events (the UI is laid out).
    void ProcessPointerEvent(const PlatformEvent& event);
    GameObject* RaycastLaidOut(const Vector2& screenPoint) const;
    PointerState& StateOf(PointerDevice device) { return device == PointerDevice::Touch ? _touch : _mouse; }
    void HandleEnterExit(PointerState& state, GameObject* target);
    void PointerDown(PointerState& state, GameObject* hit);
    void PointerMove(PointerState& state, GameObject* hit);
    void PointerUp(PointerState& state, GameObject* hit);
    void Scroll(PointerState& state, GameObject* hit, const Vector2& delta);

    PointerState _mouse;
    PointerState _touch;
    ObjectRef<GameObject> _selected;
    bool _selectionChanging = false;
    float _dragThreshold = kDefaultDragThreshold;
};

}  // namespace platform
