#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/engine/core/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "play/scene/PlaySceneOptions.h"

namespace platform {
class ScriptRunner;
}  // namespace platform

// The game client: a backend (SDL on the desktop, or headless for scripts
// without a window), the engine with the UI toolkit and the game's
// components, and the scenes it can open.
class GameApp {
public:
    // The desktop default when nothing else sets a frame rate.
    static constexpr int kDefaultFrameRate = 60;

    // Throws SdlUnavailableError when no window can be opened.
    explicit GameApp(const platform::SdlOptions& options, const PlaySceneOptions& playOptions = {});
    // Without a window: the headless backend on the same resources and data.
    explicit GameApp(const platform::HeadlessOptions& options, const PlaySceneOptions& playOptions = {});
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // The headless options matching the desktop ones (resources, data).
    static platform::HeadlessOptions HeadlessFrom(const platform::SdlOptions& options);

    platform::Engine& GetEngine() { return *_engine; }
    // The SDL backend; throws std::logic_error when running headless.
    platform::SdlBackend& GetBackend();
    bool IsHeadless() const { return _sdl == nullptr; }

    // Creates the client manager (configuration, connection, account) that
    // every scene uses; with embedded servers it may start the reference
    // servers in this process.
    // `deviceId` "" = the machine's identifier.
    void StartClient(bool isEmbeddedServers, const std::string& deviceId = "");
    // Asks for the scene to be loaded on the next frame; false for a name no
    // scene has.
    bool LoadScene(const std::string& scene);
    // Runs frames until the application quits.
    void Run();
    // One frame, then a wait until the frame's time at 60 frames per second
    // has passed (headless: the clock moves by one frame instead).
    void StepPaced();
    // The scene is loaded, nothing animates and its controller (when it
    // reports) says it is settled.
    bool IsSceneSettled() const;
    // Runs paced frames until IsSceneSettled (then one more frame so that
    // what settled is drawn) or the timeout; false on timeout or quit.
    bool RunUntilSettled(double timeoutSeconds);
    // Renders one more frame and saves it as PNG; false with the reason.
    bool SaveScreenshot(const std::string& path, std::string& error);

    // Runs the script at `path` through the UI driver with the scenes'
    // extra actions; the failing line's message goes to `errors`. Returns
    // the exit status: 0 when every line passed, 1 otherwise.
    int RunScript(const std::string& path, std::ostream& errors);

private:
    void Setup();
    void RegisterComponents();

    std::unique_ptr<platform::PlatformBackend> _backend;
    platform::SdlBackend* _sdl = nullptr;
    platform::HeadlessBackend* _headless = nullptr;
    std::unique_ptr<platform::Engine> _engine;
    PlaySceneOptions _playOptions;
    double _nextFrame = 0.0;
};
