#pragma once

#include <string_view>

#include "platform/engine/object/GameObject.h"

namespace platform {

// Object references inside a template, written as paths relative to the
// object that holds the reference: "Viewport/Content" below it, ".." its
// parent, "../Group" a sibling, "" the object itself.
class UiRefs {
public:
    static GameObject* Resolve(GameObject& from, std::string_view path);

    // The first component of type T on the object at `path`, or nullptr.
    template <typename T>
    static T* ResolveComponent(GameObject& from, std::string_view path);
};

template <typename T>
T* UiRefs::ResolveComponent(GameObject& from, std::string_view path) {
    GameObject* target = Resolve(from, path);
    return target ? target->GetComponent<T>() : nullptr;
}

}  // namespace platform
