#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/headless/HeadlessText.h"
#include "platform/headless/HeadlessWindow.h"

namespace platform {

struct HeadlessOptions {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    // Empty: a fresh temporary directory that the backend removes again.
    std::string persistentDataPath;
    // Empty: "Data" inside the persistent directory.
    std::string dataPath;
    // Root of the packaged resources; empty: nothing can be loaded.
    std::string resourcesPath;
    int width = 1920;
    int height = 1080;
};

// The backend for tests: no window, a clock that only moves when told,
// input injected by the test, sounds recorded as calls.
class HeadlessBackend : public PlatformBackend {
public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend() override;

    ISystemBackend& System() override { return _system; }
    IWindowBackend& Window() override { return _window; }
    IRenderBackend& Renderer() override { return _renderer; }
    ITextBackend& Text() override { return _text; }
    IAudioBackend& Audio() override { return _audio; }
    void PollEvents(std::vector<PlatformEvent>& events) override;

    HeadlessSystem& GetSystem() { return _system; }
    HeadlessWindow& GetWindow() { return _window; }
    HeadlessRenderer& GetRenderer() { return _renderer; }
    HeadlessAudio& GetAudio() { return _audio; }

    void AdvanceTime(double seconds) { _system.AdvanceTime(seconds); }

    // Input for the next frame. Positions are screen pixels from the
    // bottom-left corner.
    void PointerDown(const Vector2& position, PointerDevice device = PointerDevice::Touch, int button = 0);
    void PointerUp(const Vector2& position, PointerDevice device = PointerDevice::Touch, int button = 0);
    void PointerMove(const Vector2& position, PointerDevice device = PointerDevice::Touch);
    // The mouse wheel turned by `delta` steps over `position`.
    void Scroll(const Vector2& position, const Vector2& delta);
    // A press and its release at one point.
    void Tap(const Vector2& position, PointerDevice device = PointerDevice::Touch);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // A key press and its release.
    void PressKey(KeyCode key);
    void TypeText(const std::string& text);

    // Changes the screen size at once and reports the resize next frame.
    void SetScreenSize(int width, int height);
    void Pause();
    void Resume();
    void RequestQuit();

private:
    void Push(PlatformEvent event) { _pending.push_back(std::move(event)); }
    void PushPointer(PlatformEvent::Kind kind, const Vector2& position, PointerDevice device, int button);

    HeadlessSystem _system;
    HeadlessWindow _window;
    HeadlessRenderer _renderer;
    HeadlessText _text;
    HeadlessAudio _audio;
    std::vector<PlatformEvent> _pending;
    std::filesystem::path _ownedDirectory;
};

}  // namespace platform
