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
    // With strict templates, a path that names nothing (or an object
    // without the component) is reported.
    template <typename T>
    static T* ResolveComponent(GameObject& from, std::string_view path);

    // The same without a report, for conventional defaults that a template
    // may leave out.
    template <typename T>
    static T* ResolveOptional(GameObject& from, std::string_view path) {
        GameObject* target = Resolve(from, path);
        return target ? target->GetComponent<T>() : nullptr;
    }

    // ResolveComponent, or ResolveOptional when `path` is the component's
    // conventional default (`conventional`).
    template <typename T>
    static T* ResolveAuthored(GameObject& from, std::string_view path, std::string_view conventional) {
        if (path.empty()) return nullptr;
        return path == conventional ? ResolveOptional<T>(from, path) : ResolveComponent<T>(from, path);
    }

private:
    static void ReportUnresolved(GameObject& from, std::string_view path, bool objectFound);
};

template <typename T>
T* UiRefs::ResolveComponent(GameObject& from, std::string_view path) {
    GameObject* target = Resolve(from, path);
    T* component = target ? target->GetComponent<T>() : nullptr;
    if (!component) ReportUnresolved(from, path, target != nullptr);
    return component;
}

}  // namespace platform
