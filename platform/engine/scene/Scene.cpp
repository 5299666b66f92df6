/*
 * Lists and searches the root objects a scene owns; the pointers it hands out are borrowed from
 * _roots.
 */
#include "platform/engine/scene/Scene.h"

#include "platform/engine/object/GameObject.h"

namespace platform {

Scene::Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots) roots.push_back(root.get());
    return roots;
}

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    // With no slash in the path, substr(0, npos) is the whole path.
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->GetName() != first || root->IsDestroyed()) continue;
        if (slash == std::string_view::npos) return root.get();
        // A miss moves on to the next root, so "A/B" is still found under a second root named "A".
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace platform
