#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/engine/object/Transform.h"

namespace platform {

class Engine;
class Scene;

// A node of the scene graph: a name, a tag, an active flag, a transform,
// ordered children and owned components. Objects are created through the
// Engine (CreateObject, Instantiate) and owned by their parent or, for roots,
// by their scene. Destroy is deferred to the end of the frame.
class GameObject : public TrackedObject {
public:
    ~GameObject() override;

    Engine& GetEngine() const { return *_engine; }
    Scene& GetScene() const { return *_scene; }

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    GameObject* GetParent() const { return _parent; }
    size_t GetChildCount() const { return _children.size(); }
    GameObject& GetChild(size_t index) const { return *_children.at(index); }
    // Moves this object under `parent` (nullptr: a root of its scene), as the
    // last child. With worldPositionStays the world placement is kept.
    // Parenting an object under itself or one of its descendants is refused.
    bool SetParent(GameObject* parent, bool worldPositionStays = true);
    // The descendant at a slash-separated path of child names, inactive ones
    // included; nullptr when there is none. An empty path is this object.
    GameObject* Find(std::string_view path) const;
    // Moves this object after all its siblings: UI objects later in the
    // list are drawn over the earlier ones.
    void SetAsLastSibling();

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from Component");
        return static_cast<T&>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Attaches an already built component (used by the template builder).
    Component& AttachComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed())
                return typed;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed()) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    size_t GetComponentCount() const { return _components.size(); }
    Component& GetComponentAt(size_t index) const { return *_components.at(index); }

    // Destroys this object, its children and their components at the end of
    // the frame. From now on they get no more calls.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    // Keeps the root of this object alive across scene loads.
    void DontDestroyOnLoad();

private:
    friend class Engine;

    GameObject(Engine& engine, Scene& scene, std::string name);

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (T* own : GetComponents<T>()) found.push_back(own);
        for (const auto& child : _children) child->CollectInChildren(found, includeInactive);
    }

    void MarkDestroyed();
    void SetScene(Scene& scene);
    // Recomputes the hierarchy-active flag of this subtree and lets the
    // components react (Awake, OnEnable, OnDisable).
    void RefreshActive(bool force = false);
    std::unique_ptr<GameObject> DetachFromOwner();

    Engine* _engine;
    Scene* _scene;
    GameObject* _parent = nullptr;
    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyed = false;
    Transform _transform{*this};
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace platform
