/*
 * Drives a game window by putting events on SDL's own queue and then stepping frames so that the
 * game takes them in. Open has to succeed before the other calls, since they go straight to the
 * app it creates. Engine points count from the bottom-left in pixels, so the mouse, touch and
 * pixel-reading methods each convert them to the form SDL uses. The assertions here end the helper
 * they stand in, not the calling test, which has to check for a failure itself if it cannot go on.
 */
#include "SdlWindowDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

SdlOptions SdlWindowDriver::WindowOptions(const std::filesystem::path& dataDir) {
    SdlOptions options;
    options.resourcesPath = THAICHESS_RESOURCES_DIR;
    options.persistentDataPath = dataDir.string();
    options.renderer = SdlRendererKind::Software;
    options.audio = false;
    return options;
}

void SdlWindowDriver::Open(const std::function<std::unique_ptr<GameApp>()>& make, const std::string& scene) {
    try {
        _app = make();
    } catch (const SdlUnavailableError& e) {
        // Returns from Open alone and leaves _app null.
        GTEST_SKIP() << e.what();
    }
    ASSERT_TRUE(_app->LoadScene(scene)) << scene;
    ASSERT_TRUE(_app->RunUntilSettled(30.0)) << "the scene " << scene << " did not settle";
}

Uint32 SdlWindowDriver::WindowId() {
    return SDL_GetWindowID(_app->GetBackend().GetWindow().GetNative());
}

// Measured on the engine's clock and not the wall clock, so it ends only if game time advances.
void SdlWindowDriver::RunFor(double seconds) {
    Engine& engine = GetEngine();
    const double until = engine.GetTime().GetTime() + seconds;
    while (engine.GetTime().GetTime() < until) _app->StepPaced();
}

// SDL mouse positions are in window units from the top-left, so y is flipped and both axes are
// divided by the pixel scale. With a height of 1440 pixels and a scale of 2, the point (200, 400)
// becomes x = 100 and y = (1440 - 400) / 2 = 520.
void SdlWindowDriver::ClickAt(const Vector2& screenPoint) {
    SdlWindow& window = _app->GetBackend().GetWindow();
    const int x = static_cast<int>(screenPoint.x / window.GetPixelScaleX());
    const int y =
        static_cast<int>((static_cast<float>(window.GetHeight()) - screenPoint.y) / window.GetPixelScaleY());
    // The pointer is moved first, so it is already in place when the button goes down.
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = WindowId();
    motion.motion.x = x;
    motion.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
    for (Uint32 type : {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
        SDL_Event button{};
        button.button.type = type;
        button.button.windowID = WindowId();
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = x;
        button.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&button), 1) << SDL_GetError();
        // A frame after each event keeps press and release in separate frames, so the game sees
        // the button held before it is let go.
        _app->StepPaced();
    }
}

// The click goes to a screen position, not to the object, so anything lying over the middle of the
// control would receive it instead. A hidden control is refused up front with its path in the
// message.
void SdlWindowDriver::ClickControl(const std::string& path) {
    GameObject* object = GetEngine().FindObject(path);
    ASSERT_NE(object, nullptr) << path;
    ASSERT_TRUE(object->IsActiveInHierarchy()) << path;
    const auto* rect = object->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    const Rect screen = rect->GetScreenRect();
    ClickAt({screen.x + screen.width / 2, screen.y + screen.height / 2});
}

// SDL gives finger positions as fractions of the window from the top-left: in a 1200 by 800
// window, the point (300, 200) becomes (0.25, 0.75). Both events carry the same touch and finger
// ids, which makes them one finger going down and up.
void SdlWindowDriver::Touch(const Vector2& screenPoint) {
    SdlWindow& window = _app->GetBackend().GetWindow();
    const float x = screenPoint.x / static_cast<float>(window.GetWidth());
    const float y = 1.0f - screenPoint.y / static_cast<float>(window.GetHeight());
    for (Uint32 type : {static_cast<Uint32>(SDL_FINGERDOWN), static_cast<Uint32>(SDL_FINGERUP)}) {
        SDL_Event finger{};
        finger.tfinger.type = type;
        finger.tfinger.touchId = 1;
        finger.tfinger.fingerId = 7;
        finger.tfinger.x = x;
        finger.tfinger.y = y;
        finger.tfinger.pressure = 1.0f;
        finger.tfinger.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&finger), 1) << SDL_GetError();
        _app->StepPaced();
    }
}

void SdlWindowDriver::PressKey(SDL_Keycode key) {
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        SDL_Event event{};
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        _app->StepPaced();
    }
}

// The event's data fields stay zero, so this suits window events that carry no values of their
// own.
void SdlWindowDriver::PushWindowEvent(Uint8 windowEvent) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    event.window.windowID = WindowId();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    _app->StepPaced();
}

// The callback writes to a local, so it has to run within the StepPaced below, before this
// returns. Row 0 of the picture is the top: with a height of 600, point y = 0 reads row 599. A
// point outside the picture gives 0, the same as black.
Uint32 SdlWindowDriver::DrawnColourAt(const Vector2& point) {
    Uint32 colour = 0;
    _app->GetBackend().GetRenderer().CaptureNextFrame([&](const SDL_Surface& picture) {
        const int x = static_cast<int>(point.x);
        const int y = picture.h - 1 - static_cast<int>(point.y);
        if (x < 0 || y < 0 || x >= picture.w || y >= picture.h) return;
        // The pitch is in bytes and a pixel takes four, hence the division; the mask drops the top
        // byte.
        colour = static_cast<const Uint32*>(picture.pixels)[y * (picture.pitch / 4) + x] & 0xFFFFFF;
    });
    _app->StepPaced();
    return colour;
}

void SdlWindowDriver::Shot(const std::string& name, const std::filesystem::path& fallbackDir) {
    const char* env = std::getenv("THAICHESS_SCREENSHOT_DIR");
    // A variable that is set but empty counts as not set.
    const std::filesystem::path folder = env && *env ? std::filesystem::path(env) : fallbackDir;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    std::string error;
    ASSERT_TRUE(_app->SaveScreenshot(path, error)) << error;
    // A size check catches a file that was written with next to nothing in it.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}
