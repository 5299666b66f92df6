#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/object/EngineEvent.h"

namespace platform {

class Engine;
class GameObject;
class Scene;

// Named scenes, each built from a layout resource ({"objects": [template
// nodes]}, under "Scene/") plus its controller. Loading replaces the active
// scene at the start of the next frame: every object of the old scene that is
// not persistent is destroyed, OnSceneUnloaded fires, the new scene is built
// and woken up, then OnSceneLoaded fires.
class SceneLoader {
public:
    // Adds the scene's controller components to `controller`, a new root
    // object of the scene that is woken up after the layout's objects.
    using ControllerFactory = std::function<void(GameObject& controller)>;

    explicit SceneLoader(Engine& engine) : _engine(&engine) {}

    // `controllerName` is the name of the controller object (default: the
    // scene name followed by "Scene").
    void RegisterScene(std::string name, std::string layoutPath, ControllerFactory controller = {},
                       std::string controllerName = "");
    bool HasScene(std::string_view name) const;

    // False (and nothing happens) for a scene that was not registered.
    bool LoadScene(std::string_view name);
    bool IsLoadPending() const { return _pending.has_value(); }

    EngineEvent<Scene&>& OnSceneLoaded() { return _onSceneLoaded; }
    EngineEvent<Scene&>& OnSceneUnloaded() { return _onSceneUnloaded; }

private:
    friend class Engine;

    struct Definition {
        std::string layoutPath;
        ControllerFactory controller;
        std::string controllerName;
    };

    // Carries out a pending load (called by the engine at the frame start).
    void ProcessPending();
    void Switch(const std::string& name, const Definition& definition);

    Engine* _engine;
    std::map<std::string, Definition, std::less<>> _scenes;
    std::optional<std::string> _pending;
    EngineEvent<Scene&> _onSceneLoaded;
    EngineEvent<Scene&> _onSceneUnloaded;
};

}  // namespace platform
