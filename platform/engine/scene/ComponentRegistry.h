#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/engine/object/GameObject.h"

namespace platform {

// Component types that templates can name, by type name. The engine
// registers its own ("Camera", "BoxCollider", "ModelRenderer", "AudioSource",
// "AudioListener"); other modules add theirs when the engine is set up.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(GameObject&)>;
    // The object's component of exactly this type among its first `count`
    // components, or nullptr.
    using Finder = std::function<Component*(GameObject&, size_t count)>;

    // A copy of `original` attached to `target`.
    using Cloner = std::function<Component&(const Component& original, GameObject& target)>;

    template <typename T>
    void Register(std::string typeName) {
        if constexpr (std::is_copy_constructible_v<T>) {
            _cloners[std::type_index(typeid(T))] = [](const Component& original,
                                                      GameObject& target) -> Component& {
                return target.AttachComponent(std::make_unique<T>(static_cast<const T&>(original)));
            };
        }
        Register(
            std::move(typeName), [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
            [](GameObject& object, size_t count) -> Component* {
                for (size_t i = 0; i < count && i < object.GetComponentCount(); ++i) {
                    Component& component = object.GetComponentAt(i);
                    if (!component.IsDestroyed() && typeid(component) == typeid(T)) return &component;
                }
                return nullptr;
            });
    }
    void Register(std::string typeName, Factory factory, Finder finder = {}) {
        _finders[typeName] = std::move(finder);
        _factories[std::move(typeName)] = std::move(factory);
    }
    // Copies a component of a registered, copyable type onto `target`;
    // nullptr for other types.
    Component* Clone(const Component& original, GameObject& target) const {
        const auto it = _cloners.find(std::type_index(typeid(original)));
        return it == _cloners.end() ? nullptr : &it->second(original, target);
    }

    // The component of the named type among the object's first `count`
    // components, or nullptr (also for types registered without a finder).
    Component* FindExisting(std::string_view typeName, GameObject& object, size_t count) const {
        const auto it = _finders.find(typeName);
        return it == _finders.end() || !it->second ? nullptr : it->second(object, count);
    }
    bool Has(std::string_view typeName) const { return _factories.find(typeName) != _factories.end(); }
    // Adds a component of the named type; nullptr for an unknown type.
    Component* Create(std::string_view typeName, GameObject& object) const {
        const auto it = _factories.find(typeName);
        return it == _factories.end() ? nullptr : &it->second(object);
    }

private:
    std::map<std::string, Factory, std::less<>> _factories;
    std::map<std::string, Finder, std::less<>> _finders;
    std::map<std::type_index, Cloner> _cloners;
};

}  // namespace platform
