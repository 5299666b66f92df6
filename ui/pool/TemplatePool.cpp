/*
 * Moves objects between a list of those in use and a queue of those waiting. SpawnObject takes
 * from the front of the queue and DeSpawnObject adds to its back, so the object idle longest is
 * reused first. Both lists hold tracked references, which turn empty when an object is destroyed
 * elsewhere.
 */
#include "ui/pool/TemplatePool.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "ui/pool/IPoolObject.h"

using namespace platform;

TemplatePool::TemplatePool(Engine& engine, std::shared_ptr<const Template> tpl)
    : _engine(&engine), _template(std::move(tpl)) {}

GameObject* TemplatePool::SpawnObject() {
    GameObject* obj = nullptr;
    // Dead entries are dropped on the way; if the queue runs out, a new instance is made.
    while (!obj && !_availables.empty()) {
        obj = _availables.front().Get();
        _availables.pop_front();
        if (obj && obj->IsDestroyed()) obj = nullptr;
    }
    if (!obj) {
        obj = _engine->Instantiate(*_template);
        if (!obj) return nullptr;
        obj->SetActive(false);
        // Needed only for a new instance, since a reused one was given the same template when it
        // was made.
        for (size_t i = 0; i < obj->GetComponentCount(); ++i) {
            if (auto* poolObject = dynamic_cast<IPoolObject*>(&obj->GetComponentAt(i))) {
                poolObject->SetPoolTemplate(_template);
            }
        }
    }
    _uses.push_back(obj);
    return obj;
}

// The object must come from this pool's template. That is not checked here, and a foreign object
// would be handed out by a later SpawnObject.
void TemplatePool::DeSpawnObject(GameObject& obj) {
    std::erase_if(_uses, [&obj](const ObjectRef<GameObject>& used) { return !used || used == &obj; });
    const bool waiting =
        std::any_of(_availables.begin(), _availables.end(),
                    [&obj](const ObjectRef<GameObject>& available) { return available == &obj; });
    // A destroyed object has left the in-use list above but must not be queued.
    if (waiting || obj.IsDestroyed()) return;
    obj.SetActive(false);
    _availables.push_back(&obj);
}

void TemplatePool::Clear() {
    for (const auto& used : _uses) {
        if (GameObject* obj = used.Get()) obj->Destroy();
    }
    for (const auto& available : _availables) {
        if (GameObject* obj = available.Get()) obj->Destroy();
    }
    _uses.clear();
    _availables.clear();
}

// Entries of destroyed objects can stay in the list until the next return, so only live references
// are counted.
size_t TemplatePool::GetUseCount() const {
    return static_cast<size_t>(
        std::count_if(_uses.begin(), _uses.end(), [](const auto& ref) { return bool(ref); }));
}

size_t TemplatePool::GetAvailableCount() const {
    return static_cast<size_t>(
        std::count_if(_availables.begin(), _availables.end(), [](const auto& ref) { return bool(ref); }));
}
