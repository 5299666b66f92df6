/*
 * Keeps the object tree: each object is owned by its parent's child list or, without a parent, by
 * its scene's roots. Changes to activity, destruction and scene travel from an object down to its
 * descendants, while the engine is told about each affected component.
 */
#include "platform/engine/object/GameObject.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/scene/Scene.h"

namespace platform {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : _engine(&engine), _scene(&scene), _name(std::move(name)) {}

GameObject::~GameObject() {
    // Runs while the components still exist, since the members are freed only after this body.
    for (const auto& component : _components) _engine->UnregisterComponent(*component);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

// Recomputes the effective activity from this object's own flag and its parent's result, then
// descends. An unchanged result ends the walk, because the descendants depend on nothing else that
// changed; force visits them regardless.
void GameObject::RefreshActive(bool force) {
    if (_destroyed) return;
    const bool wanted = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (wanted == _activeInHierarchy && !force) return;
    _activeInHierarchy = wanted;
    // Callbacks may add components or children: index, do not iterate.
    for (size_t i = 0; i < _components.size(); ++i) _engine->RefreshComponent(*_components[i]);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive(force);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& attached = *component;
    // The back pointer must be set before registration, as the component reaches its engine
    // through it.
    attached._gameObject = this;
    if (_destroyed) attached._destroyed = true;
    _components.push_back(std::move(component));
    _engine->RegisterComponent(attached);
    // While awakening is suspended the object is only noted for later, so the component is not
    // refreshed yet.
    if (_engine->_awakeSuspended > 0) {
        _engine->_awaitingAwake.push_back(this);
    } else {
        _engine->RefreshComponent(attached);
    }
    return attached;
}

// Returns false, changing nothing, if the new parent is this object or one of its descendants,
// which would form a cycle. A null parent makes the object a root of its current scene.
bool GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return true;
    for (GameObject* up = parent; up; up = up->_parent) {
        if (up == this) return false;
    }
    // World values must be read before detaching, since they depend on the old parent.
    const Vector3 position = _transform.GetPosition();
    const Quaternion rotation = _transform.GetRotation();
    const Vector3 scale = _transform.GetLossyScale();
    // Detach comes before SetScene because a root is looked up in the roots of its current scene.
    std::unique_ptr<GameObject> owned = DetachFromOwner();
    if (parent) {
        _parent = parent;
        if (&parent->GetScene() != _scene) SetScene(parent->GetScene());
        parent->_children.push_back(std::move(owned));
    } else {
        _scene->_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        _transform.SetPosition(position);
        _transform.SetRotation(rotation);
        const Vector3 parentScale = parent ? parent->_transform.GetLossyScale() : Vector3::One();
        // A zero parent scale cannot be divided out, so the world value is kept; otherwise world 2
        // under parent 4 gives local 0.5.
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        _transform.SetLocalScale(
            {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
    }
    RefreshActive();
    return true;
}

void GameObject::SetAsLastSibling() {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() != this) continue;
        // Ownership is moved out first; erasing the entry while it still held the object would
        // destroy it.
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        siblings.push_back(std::move(owned));
        return;
    }
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() != this) continue;
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        _parent = nullptr;
        return owned;
    }
    return nullptr;
}

// Follows child names from this object, so "Dialog/OkBt" takes two steps and an empty path gives
// the object itself. Among siblings with the same name, the first one not destroyed wins.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == name && !child->_destroyed) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

void GameObject::Destroy() {
    if (_destroyed) return;
    // Marks the whole subtree but queues only this object, whose child lists own the rest.
    MarkDestroyed();
    _engine->QueueDestroy(*this);
}

void GameObject::MarkDestroyed() {
    _destroyed = true;
    for (const auto& component : _components) component->_destroyed = true;
    for (const auto& child : _children) child->MarkDestroyed();
}

void GameObject::DontDestroyOnLoad() {
    _engine->DontDestroyOnLoad(*this);
}

void GameObject::SetScene(Scene& scene) {
    _scene = &scene;
    // Descendants hold their own scene pointer, so each must be updated too.
    for (const auto& child : _children) child->SetScene(scene);
}

}  // namespace platform
