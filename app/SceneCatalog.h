#pragma once

#include <string>
#include <vector>

struct PlaySceneOptions;
namespace platform {
class Engine;
class ScriptRunner;
}  // namespace platform

// The scenes the game client can open, with their layouts and controllers.
class SceneCatalog {
public:
    static constexpr const char* kTestScene = "Test";
    static constexpr const char* kPlayScene = "Play";
    static constexpr const char* kLoginScene = "Login";
    // Until the home scene exists, a placeholder that the login hands over to.
    static constexpr const char* kHomeScene = "Home";
    // The scene opened when none is asked for: the game starts on its login.
    static constexpr const char* kDefaultScene = kLoginScene;

    // `playOptions` start the play scene (the developer entry).
    static void RegisterScenes(platform::Engine& engine, const PlaySceneOptions& playOptions);
    // Adds the actions that scenes give scripts (the play scene's board
    // squares) to a script runner. A scene module that has actions adds its
    // registration here.
    static void RegisterScriptActions(platform::Engine& engine, platform::ScriptRunner& runner);
    // The names RegisterScenes knows, for messages.
    static std::vector<std::string> GetSceneNames();
};
