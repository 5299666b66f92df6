#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/Template.h"

namespace platform {
class Engine;
}  // namespace platform

// The objects made from one template: those handed out and those waiting,
// inactive, for reuse. Objects destroyed elsewhere (with their scene) simply
// drop out of the pool.
class TemplatePool {
public:
    TemplatePool(platform::Engine& engine, std::shared_ptr<const platform::Template> tpl);

    const std::shared_ptr<const platform::Template>& GetTemplate() const { return _template; }

    // The oldest waiting object, or a new, inactive instance (whose
    // IPoolObject components learn the template). The caller activates it.
    platform::GameObject* SpawnObject();
    // Takes `obj` back: no longer in use, inactive, queued for reuse. An
    // object already waiting is not queued twice.
    void DeSpawnObject(platform::GameObject& obj);
    // Destroys every object of the pool, in use or not.
    void Clear();

    size_t GetUseCount() const;
    size_t GetAvailableCount() const;

private:
    platform::Engine* _engine;
    std::shared_ptr<const platform::Template> _template;
    std::vector<platform::ObjectRef<platform::GameObject>> _uses;
    std::deque<platform::ObjectRef<platform::GameObject>> _availables;
};
