#pragma once

#include "platform/engine/backend/PlatformEvent.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {

class EventSystem;
class GameObject;

// What a selection or keyboard handler is told.
struct BaseEventData {
    EventSystem* eventSystem = nullptr;
};

// What a pointer handler is told about the pointer. Positions are screen
// pixels from the bottom-left corner.
struct PointerEventData : BaseEventData {
    PointerDevice device = PointerDevice::Mouse;
    Vector2 position;
    // Where the press began.
    Vector2 pressPosition;
    // Movement since the last event of this pointer.
    Vector2 delta;
    // Wheel or trackpad movement (scroll handlers).
    Vector2 scrollDelta;
    // The object hit directly (the top graphic) and the one that took the
    // press (the first object from the hit upward with a press or click
    // handler).
    ObjectRef<GameObject> pointerCurrentRaycast;
    ObjectRef<GameObject> pointerPress;
    ObjectRef<GameObject> pointerDrag;
    bool dragging = false;
    // Cleared once the pointer has dragged: the release is then no click.
    bool eligibleForClick = false;
};

}  // namespace platform
