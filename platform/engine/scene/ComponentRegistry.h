#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/object/GameObject.h"

namespace platform {

// Component types that templates can name, by type name. The engine
// registers its own ("Camera", "BoxCollider", "ModelRenderer", "AudioSource",
// "AudioListener"); other modules add theirs when the engine is set up.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(GameObject&)>;

    template <typename T>
    void Register(std::string typeName) {
        Register(std::move(typeName),
                 [](GameObject& object) -> Component& { return object.AddComponent<T>(); });
    }
    void Register(std::string typeName, Factory factory) {
        _factories[std::move(typeName)] = std::move(factory);
    }
    bool Has(std::string_view typeName) const { return _factories.find(typeName) != _factories.end(); }
    // Adds a component of the named type; nullptr for an unknown type.
    Component* Create(std::string_view typeName, GameObject& object) const {
        const auto it = _factories.find(typeName);
        return it == _factories.end() ? nullptr : &it->second(object);
    }

private:
    std::map<std::string, Factory, std::less<>> _factories;
};

}  // namespace platform
