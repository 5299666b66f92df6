#pragma once

#include <string>
#include <vector>

namespace platform {
class Engine;
}  // namespace platform

// The scenes the game client can open, with their layouts and controllers.
class SceneCatalog {
public:
    static constexpr const char* kTestScene = "Test";
    // The scene opened when none is asked for.
    static constexpr const char* kDefaultScene = kTestScene;

    static void RegisterScenes(platform::Engine& engine);
    // The names RegisterScenes knows, for messages.
    static std::vector<std::string> GetSceneNames();
};
