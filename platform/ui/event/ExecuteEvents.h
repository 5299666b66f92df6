#pragma once

#include <vector>

#include "platform/engine/object/GameObject.h"

namespace platform {

// Delivers an event to the handlers of type H on an object, or on the first
// object upward that has one.
class ExecuteEvents {
public:
    // Whether the component takes events now: active, enabled and not on
    // its way out (destroyed during this frame).
    static bool IsLive(const Component& component) {
        return component.IsActiveAndEnabled() && !component.IsDestroyed();
    }

    template <typename H>
    static bool HasHandler(const GameObject& object) {
        for (size_t i = 0; i < object.GetComponentCount(); ++i) {
            Component& component = object.GetComponentAt(i);
            if (IsLive(component) && dynamic_cast<H*>(&component)) return true;
        }
        return false;
    }

    // Calls `call(handler)` on every active handler of `object`; false when
    // there was none. Handlers that go away during the call are skipped.
    template <typename H, typename F>
    static bool Execute(GameObject* object, F&& call) {
        if (!object) return false;
        std::vector<ObjectRef<Component>> handlers;
        for (size_t i = 0; i < object->GetComponentCount(); ++i) {
            Component& component = object->GetComponentAt(i);
            if (IsLive(component) && dynamic_cast<H*>(&component)) handlers.emplace_back(&component);
        }
        for (const auto& ref : handlers) {
            Component* component = ref.Get();
            if (component && IsLive(*component)) call(*dynamic_cast<H*>(component));
        }
        return !handlers.empty();
    }

    // The first object from `start` upward with a handler of type H.
    template <typename H>
    static GameObject* GetEventHandler(GameObject* start) {
        for (GameObject* object = start; object; object = object->GetParent()) {
            if (HasHandler<H>(*object)) return object;
        }
        return nullptr;
    }

    // Executes on the first object from `start` upward with a handler; that
    // object, or nullptr.
    template <typename H, typename F>
    static GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
        GameObject* target = GetEventHandler<H>(start);
        if (target) Execute<H>(target, call);
        return target;
    }
};

}  // namespace platform
