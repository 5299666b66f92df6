#pragma once

#include <map>

#include "platform/engine/object/TrackedObject.h"

namespace platform {

class Component;
class GameObject;

// What Engine::Clone made of each object and component of the source tree,
// so that a cloned component can point at the clone of what its original
// pointed at (Component::OnCloned).
class CloneMap {
public:
    void Add(const GameObject& original, GameObject& clone) { _objects[&original] = &clone; }
    void Add(const Component& original, Component& clone) { _components[&original] = &clone; }

    GameObject* Find(const GameObject* original) const {
        const auto it = _objects.find(original);
        return it == _objects.end() ? nullptr : it->second;
    }
    Component* Find(const Component* original) const {
        const auto it = _components.find(original);
        return it == _components.end() ? nullptr : it->second;
    }

    // A reference into the source tree now points at the clone; references
    // outside the tree stay as they are.
    template <typename T>
    void Remap(ObjectRef<T>& ref) const {
        T* original = ref.Get();
        if (!original) return;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (Component* clone = Find(static_cast<const Component*>(original)))
                ref = static_cast<T*>(clone);
        } else {
            if (GameObject* clone = Find(static_cast<const GameObject*>(original))) ref = clone;
        }
    }

private:
    std::map<const GameObject*, GameObject*> _objects;
    std::map<const Component*, Component*> _components;
};

}  // namespace platform
