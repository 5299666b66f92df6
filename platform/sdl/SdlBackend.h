#pragma once

#include <memory>
#include <vector>

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/sdl/SdlOptions.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/audio/SdlAudio.h"
#include "platform/sdl/input/SdlEventTranslator.h"
#include "platform/sdl/text/SdlText.h"

struct SDL_Renderer;
struct SDL_Window;

namespace platform {

// The desktop backend: one SDL2 window with its renderer, SDL2_ttf text,
// SDL2_image pictures, SDL2_mixer sound and SDL's input. One may exist at a
// time. The constructor throws SdlUnavailableError when there is no display
// or no renderer.
class SdlBackend : public PlatformBackend {
public:
    explicit SdlBackend(const SdlOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    ISystemBackend& System() override { return *_system; }
    IWindowBackend& Window() override { return *_window; }
    IRenderBackend& Renderer() override { return *_renderer; }
    ITextBackend& Text() override { return *_text; }
    IAudioBackend& Audio() override { return *_audio; }
    // While the window is minimised this waits a little for the next event,
    // so that a paused game does not keep a processor busy.
    void PollEvents(std::vector<PlatformEvent>& events) override;

    SdlSystem& GetSystem() { return *_system; }
    SdlWindow& GetWindow() { return *_window; }
    SdlRenderer& GetRenderer() { return *_renderer; }
    SdlText& GetText() { return *_text; }
    SdlAudio& GetAudio() { return *_audio; }

    // A line that says why SDL cannot open a window here, or "" when it can.
    // Cheap: it starts and stops SDL's video only.
    static std::string ProbeDisplay();

private:
    // Frees everything in reverse order of creation; safe to call twice.
    void Shutdown();

    SDL_Window* _sdlWindow = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlSystem> _system;
    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<SdlText> _text;
    std::unique_ptr<SdlAudio> _audio;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SdlEventTranslator> _events;
    bool _imageStarted = false;
};

}  // namespace platform
