#pragma once

// A game in a real SDL window for the window tests: clicks, touches, keys
// and window events travel as SDL events through the backend, the engine's
// input and the scene, and what the renderer draws is what a click hits.
// Where no display can be opened the test is skipped (run under xvfb-run).
#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/engine/core/Engine.h"
#include "platform/sdl/SdlOptions.h"

class SdlWindowDriver {
public:
    // Software rendering, no audio, the packaged resources, `dataDir` as
    // the persistent directory.
    static platform::SdlOptions WindowOptions(const std::filesystem::path& dataDir);

    // Builds the game with `make`, loads `scene` and runs until it settles.
    // A missing display skips the test: callers return when
    // ::testing::Test::IsSkipped() holds afterwards.
    void Open(const std::function<std::unique_ptr<GameApp>()>& make, const std::string& scene);
    void Close() { _app.reset(); }
    bool IsOpen() const { return _app != nullptr; }

    GameApp& App() { return *_app; }
    platform::Engine& GetEngine() { return _app->GetEngine(); }

    // Runs paced frames for about `seconds` of game time.
    void RunFor(double seconds);
    // A left click at an engine screen point (pixels from the bottom-left).
    void ClickAt(const platform::Vector2& screenPoint);
    // A left click in the middle of the shown control at `path`.
    void ClickControl(const std::string& path);
    // A touch of the first finger at an engine screen point.
    void Touch(const platform::Vector2& screenPoint);
    void PressKey(SDL_Keycode key);
    void PushWindowEvent(Uint8 windowEvent);
    // The frame's colour (0xRRGGBB as the surface holds it) at an engine
    // screen point, as the next frame draws it.
    Uint32 DrawnColourAt(const platform::Vector2& point);
    // Saves the screen as `name`.png in $THAICHESS_SCREENSHOT_DIR, or in
    // `fallbackDir` when that is not set.
    void Shot(const std::string& name, const std::filesystem::path& fallbackDir);

private:
    Uint32 WindowId();

    std::unique_ptr<GameApp> _app;
};
