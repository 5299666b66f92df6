#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

// A set of root objects loaded together. The engine always has an active
// scene and the scene "DontDestroyOnLoad" of objects that survive scene loads.
class Scene {
public:
    static constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

    Scene(std::string name, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return _name; }
    int GetHandle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    bool IsUnloading() const { return _unloading; }

    size_t GetRootCount() const { return _roots.size(); }
    GameObject& GetRoot(size_t index) const { return *_roots.at(index); }
    std::vector<GameObject*> GetRootObjects() const;
    // The object at a slash-separated path whose first name is a root's;
    // inactive objects included.
    GameObject* Find(std::string_view path) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneLoader;

    std::string _name;
    int _handle;
    bool _loaded = false;
    bool _unloading = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace platform
