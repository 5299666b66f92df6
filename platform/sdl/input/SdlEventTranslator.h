#pragma once

#include <SDL2/SDL_events.h>

#include <vector>

#include "platform/engine/backend/PlatformEvent.h"

namespace platform {

class SdlWindow;

// Turns SDL's events into the engine's: positions in drawable pixels from
// the bottom-left corner, the first finger only, mouse events that SDL makes
// up from touches dropped (the touch is reported already), minimise and
// restore as pause and resume.
class SdlEventTranslator {
public:
    explicit SdlEventTranslator(SdlWindow& window) : _window(&window) {}

    void Translate(const SDL_Event& event, std::vector<PlatformEvent>& out);
    bool IsPaused() const { return _paused; }
    // True once after the window was uncovered, resized or restored: its
    // picture must be drawn again.
    bool TakeRedrawRequest() {
        const bool requested = _redraw;
        _redraw = false;
        return requested;
    }

private:
    Vector2 MousePosition(int x, int y) const;
    Vector2 TouchPosition(float x, float y) const;
    void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<PlatformEvent>& out);
    void SetPaused(bool paused, std::vector<PlatformEvent>& out);

    SdlWindow* _window;
    bool _fingerDown = false;
    SDL_FingerID _finger = 0;
    bool _paused = false;
    bool _redraw = false;
};

}  // namespace platform
