#pragma once

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/engine/core/Engine.h"
#include "platform/sdl/SdlBackend.h"

// The game client on the desktop: the SDL backend, the engine with the UI
// toolkit and the game's components, and the scenes it can open.
class GameApp {
public:
    // The desktop default when nothing else sets a frame rate.
    static constexpr int kDefaultFrameRate = 60;

    // Throws SdlUnavailableError when no window can be opened.
    explicit GameApp(const platform::SdlOptions& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    platform::Engine& GetEngine() { return *_engine; }
    platform::SdlBackend& GetBackend() { return *_backend; }

    // Asks for the scene to be loaded on the next frame; false for a name no
    // scene has.
    bool LoadScene(const std::string& scene);
    // Runs frames until the application quits.
    void Run();
    // One frame, then a wait until the frame's time at 60 frames per second
    // has passed.
    void StepPaced();
    // The scene is loaded, nothing animates and its controller (when it
    // reports) says it is settled.
    bool IsSceneSettled() const;
    // Runs paced frames until IsSceneSettled (then one more frame so that
    // what settled is drawn) or the timeout; false on timeout or quit.
    bool RunUntilSettled(double timeoutSeconds);
    // Renders one more frame and saves it as PNG; false with the reason.
    bool SaveScreenshot(const std::string& path, std::string& error);

private:
    void RegisterComponents();

    std::unique_ptr<platform::SdlBackend> _backend;
    std::unique_ptr<platform::Engine> _engine;
    double _nextFrame = 0.0;
};
