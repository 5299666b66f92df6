#pragma once

#include <string>
#include <vector>

namespace platform {
class Engine;
class ScriptRunner;
}  // namespace platform

// The scenes the game client can open, with their layouts and controllers.
class SceneCatalog {
public:
    static constexpr const char* kTestScene = "Test";
    // The scene opened when none is asked for.
    static constexpr const char* kDefaultScene = kTestScene;

    static void RegisterScenes(platform::Engine& engine);
    // Adds the actions that scenes give scripts (the play scene's board
    // squares) to a script runner. A scene module that has actions adds its
    // registration here.
    static void RegisterScriptActions(platform::Engine& engine, platform::ScriptRunner& runner);
    // The names RegisterScenes knows, for messages.
    static std::vector<std::string> GetSceneNames();
};
