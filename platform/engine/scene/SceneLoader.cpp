/*
 * Keeps a table of scene definitions by name and swaps the active scene for one of them. LoadScene
 * only records a name; ProcessPending consumes it and runs Switch, which tears down the old scene,
 * then builds the layout's objects and the controller. Waking is suspended during the build, and a
 * std::exception thrown there is reported, so the new scene still ends up loaded.
 */
#include "platform/engine/scene/SceneLoader.h"

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/Template.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/TemplateBuilder.h"

namespace platform {

void SceneLoader::RegisterScene(std::string name, std::string layoutPath, ControllerFactory controller,
                                std::string controllerName) {
    // Has to come before name is moved into the map key. "Login" gives "LoginScene".
    if (controllerName.empty()) controllerName = name + "Scene";
    _scenes[std::move(name)] =
        Definition{std::move(layoutPath), std::move(controller), std::move(controllerName)};
}

bool SceneLoader::HasScene(std::string_view name) const {
    return _scenes.find(name) != _scenes.end();
}

bool SceneLoader::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        _engine->ReportError("unknown scene \"" + std::string(name) + "\"");
        return false;
    }
    // A second request before the pending one is processed replaces it, so the last name wins.
    _pending = std::string(name);
    return true;
}

void SceneLoader::ProcessPending() {
    if (!_pending) return;
    const std::string name = std::move(*_pending);
    // Emptied before Switch, so that a LoadScene called during the switch stays pending for the
    // next ProcessPending.
    _pending.reset();
    const auto it = _scenes.find(name);
    if (it != _scenes.end()) Switch(name, it->second);
}

void SceneLoader::Switch(const std::string& name, const Definition& definition) {
    Engine& engine = *_engine;
    engine.DestroyScene(*engine._activeScene);
    // Objects destroyed during the frame that were not deleted yet go now.
    engine.ProcessPendingDestroys();
    std::unique_ptr<Scene> old = std::move(engine._activeScene);
    old->_loaded = false;
    // From here on new objects belong to the new scene.
    engine._activeScene = std::make_unique<Scene>(name, engine._nextSceneHandle++);
    // The old scene is still alive for the handlers, although the new one is already active.
    _onSceneUnloaded.Invoke(*old);
    old.reset();

    Scene& scene = *engine._activeScene;
    engine.SuspendAwake();
    try {
        const auto layout = engine.GetResources().LoadTemplate(definition.layoutPath);
        if (!layout) {
            engine.ReportError("missing scene layout " + definition.layoutPath);
        } else if (const JsonNode* objects = TeskJson::Find(layout->GetRoot(), "objects");
                   objects && objects->is_array()) {
            TemplateBuilder builder(engine);
            for (const JsonNode& node : *objects) builder.Build(node, nullptr, definition.layoutPath);
        }
        if (definition.controller) {
            GameObject& controller = engine.CreateObject(definition.controllerName);
            definition.controller(controller);
        }
    } catch (const std::exception& failure) {
        // Objects built before the failure stay in the scene, and ResumeAwake below still runs.
        engine.ReportError("building scene " + name + " failed: " + failure.what());
    }
    engine.ResumeAwake();
    scene._loaded = true;
    _onSceneLoaded.Invoke(scene);
}

}  // namespace platform
