#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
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

    template <typename T>
    void Register(std::string typeName) {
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
};

}  // namespace platform
