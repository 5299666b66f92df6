#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"

namespace platform {

// Typed lookups of a scene's controls by their path below a root, for the
// code that wires a panel: `Bind<Button>(root, "Dialog/ContentPanel/OkBt")`.
// A missing object, or one without the component, is reported through the
// engine's error path (naming the root, the path and the type) and gives
// nullptr, so a misspelt path shows at once instead of leaving a dead
// control. BindOptional is for the parts a template may leave out.
namespace bind_detail {

std::string DescribeRoot(const GameObject& root);
std::string TypeName(const std::type_info& type);

}  // namespace bind_detail

inline GameObject* BindObject(GameObject& root, std::string_view path) {
    GameObject* object = path.empty() ? &root : root.Find(path);
    if (!object) {
        root.GetEngine().ReportError("Bind: no object \"" + std::string(path) + "\" below " +
                                     bind_detail::DescribeRoot(root));
    }
    return object;
}

template <typename T>
T* Bind(GameObject& root, std::string_view path) {
    GameObject* object = BindObject(root, path);
    if (!object) return nullptr;
    T* component = object->GetComponent<T>();
    if (!component) {
        root.GetEngine().ReportError("Bind: \"" + std::string(path) + "\" below " +
                                     bind_detail::DescribeRoot(root) + " has no " +
                                     bind_detail::TypeName(typeid(T)));
    }
    return component;
}

// The same lookup without a report: nullptr when the object or the
// component is absent.
template <typename T>
T* BindOptional(GameObject& root, std::string_view path) {
    GameObject* object = path.empty() ? &root : root.Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace platform
