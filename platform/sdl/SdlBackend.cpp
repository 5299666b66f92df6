/*
 * Brings SDL up for one window and takes it down again. The display environment is examined first,
 * because that step also picks the video driver through a hint SDL reads when video starts. The
 * constructor then builds the SDL window, the SDL renderer and the wrapper objects around them; a
 * failure at any point after SDL_Init succeeds runs the same Shutdown as the destructor.
 * PollEvents hands SDL's queue to the event translator and turns a redraw request into a forced
 * frame.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/SdlUnavailableError.h"

namespace platform {

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value && *value;
}

std::string DisplayHint() {
#if defined(__linux__)
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return " (DISPLAY is not set; try xvfb-run)";
#endif
    return "";
}

// Why no window can be opened, found before SDL is asked (SDL would fall
// back to drawing nowhere, and its video drivers print their own errors on
// the way); "" when a display may be there.
std::string CheckDisplayEnvironment() {
#if defined(__linux__)
    // A driver named in the environment wins: no hint is set, and SDL itself reports whether that
    // driver works.
    if (IsSet("SDL_VIDEODRIVER")) return "";
    if (IsSet("WAYLAND_DISPLAY")) {
        // SDL tries the listed drivers from left to right, so x11 serves as the fallback, and only
        // when an X display is named too.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, IsSet("DISPLAY") ? "wayland,x11" : "wayland");
        return "";
    }
    if (IsSet("DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return "";
    }
    return "no display available: DISPLAY is not set (try xvfb-run)";
#else
    return "";
#endif
}

// SDL's windowless drivers are used only when asked for by name.
bool IsWindowless(const char* driver) {
    if (!driver) return true;
    const std::string name = driver;
    return (name == "offscreen" || name == "dummy" || name == "evdev") && !IsSet("SDL_VIDEODRIVER");
}

}  // namespace

std::string SdlBackend::ProbeDisplay() {
    if (std::string problem = CheckDisplayEnvironment(); !problem.empty()) return problem;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::string("no display available: ") + SDL_GetError() + DisplayHint();
    }
    // Driver and screen count are read while video still runs. SDL counts subsystem starts, so the
    // quit below undoes only the start made here.
    const bool windowless = IsWindowless(SDL_GetCurrentVideoDriver());
    const bool hasDisplay = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (windowless) return "no display available: only a windowless video driver" + DisplayHint();
    return hasDisplay ? "" : "no display available: SDL found no screen" + DisplayHint();
}

SdlBackend::SdlBackend(const SdlOptions& options) {
    // The first click on a window without focus counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (std::string problem = CheckDisplayEnvironment(); !problem.empty()) throw SdlUnavailableError(problem);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw SdlUnavailableError(std::string("no display available: ") + SDL_GetError() + DisplayHint());
    }
    // C++ runs no destructor for an object whose constructor throws, so the catch block has to
    // release whatever exists by then.
    try {
        if (IsWindowless(SDL_GetCurrentVideoDriver())) {
            throw SdlUnavailableError(std::string("no display available: only SDL's windowless \"") +
                                      SDL_GetCurrentVideoDriver() + "\" driver" + DisplayHint());
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        _sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!_sdlWindow) throw SdlUnavailableError(std::string("cannot open a window: ") + SDL_GetError());
        // With Software this attempt is skipped; with Auto a failed attempt leaves the pointer
        // null. Both cases end in the software branch below.
        if (options.renderer == SdlRendererKind::Auto) {
            _sdlRenderer = SDL_CreateRenderer(_sdlWindow, -1, SDL_RENDERER_ACCELERATED);
        }
        if (!_sdlRenderer) {
            // The software renderer draws into the window's own pixels;
            // without this SDL would show them through a GPU texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            _sdlRenderer = SDL_CreateRenderer(_sdlWindow, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!_sdlRenderer)
            throw SdlUnavailableError(std::string("cannot create a renderer: ") + SDL_GetError());
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        _imageStarted = true;

        // The order matters: the renderer takes references to the window and the text, and the
        // event translator takes the window.
        _system = std::make_unique<SdlSystem>(options);
        _window = std::make_unique<SdlWindow>(_sdlWindow, _sdlRenderer);
        _text = std::make_unique<SdlText>();
        _audio = std::make_unique<SdlAudio>(options.audio);
        _renderer = std::make_unique<SdlRenderer>(_sdlRenderer, *_window, *_text);
        _events = std::make_unique<SdlEventTranslator>(*_window);
    } catch (...) {
        Shutdown();
        throw;
    }
}

SdlBackend::~SdlBackend() {
    Shutdown();
}

void SdlBackend::Shutdown() {
    // Wrappers go before the SDL objects they were given, and the SDL renderer before its window.
    // The null checks let this run on a half-built backend.
    _events.reset();
    _renderer.reset();
    _audio.reset();
    _text.reset();
    _window.reset();
    _system.reset();
    if (_imageStarted) IMG_Quit();
    _imageStarted = false;
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    _sdlRenderer = nullptr;
    if (_sdlWindow) SDL_DestroyWindow(_sdlWindow);
    _sdlWindow = nullptr;
    SDL_Quit();
}

void SdlBackend::PollEvents(std::vector<PlatformEvent>& events) {
    SDL_Event event;
    // The wait ends after at most 100 ms. The event that ends it has already left the queue, so it
    // is translated here, ahead of the rest.
    if (_events->IsPaused() && SDL_WaitEventTimeout(&event, 100)) _events->Translate(event, events);
    while (SDL_PollEvent(&event)) _events->Translate(event, events);
    if (_events->TakeRedrawRequest()) _renderer->Invalidate();
}

}  // namespace platform
