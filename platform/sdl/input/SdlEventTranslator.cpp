/*
 * Converts one SDL event at a time into zero or more engine events, appended to the caller's list
 * in the order they must be handled. Translate picks the case and passes window events on to
 * TranslateWindowEvent; both report pausing through SetPaused, which lets only real changes
 * through. Pointer positions are computed from the window's current size and pixel scale, so they
 * follow a resize. Between calls the translator remembers the tracked finger, the paused state and
 * a redraw flag that the owner collects separately.
 */
#include "platform/sdl/input/SdlEventTranslator.h"

#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/input/SdlKeyMap.h"

namespace platform {

namespace {

// The engine's button numbers are 0 left, 1 right and 2 middle. Other buttons give -1, on which
// Translate drops the event.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

PlatformEvent Pointer(PlatformEvent::Kind kind, PointerDevice device, int button, Vector2 position) {
    PlatformEvent out;
    out.kind = kind;
    out.device = device;
    out.button = button;
    out.position = position;
    return out;
}

// A press or release, after a move to where it happens (it lands where the
// pointer is, even when no motion came first).
void PressOrRelease(PlatformEvent::Kind kind, PointerDevice device, int button, const Vector2& position,
                    std::vector<PlatformEvent>& out) {
    // The move comes first so that the receiver already has the new position when it handles the
    // button. It carries button 0 whichever button was pressed.
    out.push_back(Pointer(PlatformEvent::Kind::PointerMove, device, 0, position));
    out.push_back(Pointer(kind, device, button, position));
}

}  // namespace

// SDL reports the mouse in window units from the top; the scale turns them into drawable pixels.
// At scale 1 and height 600, row 0 becomes 599.5 and row 599 becomes 0.5.
Vector2 SdlEventTranslator::MousePosition(int x, int y) const {
    // The centre of the pixel under the pointer, counted from the bottom.
    const float px = (static_cast<float>(x) + 0.5f) * _window->GetPixelScaleX();
    const float py = (static_cast<float>(y) + 0.5f) * _window->GetPixelScaleY();
    return {px, static_cast<float>(_window->GetHeight()) - py};
}

// SDL gives touches as fractions of the window from its top-left corner, so no pixel scale is
// needed: y 0.25 in a height of 800 becomes 600.
Vector2 SdlEventTranslator::TouchPosition(float x, float y) const {
    const auto width = static_cast<float>(_window->GetWidth());
    const auto height = static_cast<float>(_window->GetHeight());
    return {x * width, height - y * height};
}

void SdlEventTranslator::SetPaused(bool paused, std::vector<PlatformEvent>& out) {
    // Several SDL events can stand for one change, such as restored and shown. Only the first that
    // alters the state is reported, and a window shown at startup sends no Resume.
    if (_paused == paused) return;
    _paused = paused;
    PlatformEvent event;
    event.kind = paused ? PlatformEvent::Kind::Pause : PlatformEvent::Kind::Resume;
    out.push_back(event);
}

// Two passes over the same event: the first only flags a redraw, the second emits engine events.
// Restored, maximized, shown and size-changed need both.
void SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<PlatformEvent>& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            _redraw = true;
            break;
        default:
            break;
    }
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // The new size is read only after RefreshSize has run, and no Resize is sent when it
            // returns false.
            if (_window->RefreshSize()) {
                PlatformEvent resize;
                resize.kind = PlatformEvent::Kind::Resize;
                resize.width = _window->GetWidth();
                resize.height = _window->GetHeight();
                out.push_back(resize);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true, out);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            SetPaused(false, out);
            break;
        // SDL also sends SDL_QUIT once its last window is closed, so one click on the close button
        // can give two quit requests.
        case SDL_WINDOWEVENT_CLOSE: {
            PlatformEvent quit;
            quit.kind = PlatformEvent::Kind::QuitRequest;
            out.push_back(quit);
            break;
        }
        default:
            break;
    }
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::vector<PlatformEvent>& out) {
    using Kind = PlatformEvent::Kind;
    switch (event.type) {
        case SDL_QUIT: {
            PlatformEvent quit;
            quit.kind = Kind::QuitRequest;
            out.push_back(quit);
            break;
        }
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window, out);
            break;
        // Going to the background shares the paused flag with minimising, so the two together
        // still give one Pause.
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true, out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false, out);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(Pointer(Kind::PointerMove, PointerDevice::Mouse, 0,
                                  MousePosition(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = MouseButtonIndex(event.button.button);
            if (button < 0) break;
            PressOrRelease(event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                           PointerDevice::Mouse, button, MousePosition(event.button.x, event.button.y), out);
            break;
        }
        case SDL_FINGERDOWN:
            // Further fingers are ignored while one is tracked. If the tracked finger lifts first,
            // one still resting on the screen stays ignored, because only a new finger-down starts
            // tracking.
            if (_fingerDown) break;
            _fingerDown = true;
            _finger = event.tfinger.fingerId;
            PressOrRelease(Kind::PointerDown, PointerDevice::Touch, 0,
                           TouchPosition(event.tfinger.x, event.tfinger.y), out);
            break;
        case SDL_FINGERMOTION:
            if (!_fingerDown || event.tfinger.fingerId != _finger) break;
            out.push_back(Pointer(Kind::PointerMove, PointerDevice::Touch, 0,
                                  TouchPosition(event.tfinger.x, event.tfinger.y)));
            break;
        case SDL_FINGERUP:
            if (!_fingerDown || event.tfinger.fingerId != _finger) break;
            _fingerDown = false;
            PressOrRelease(Kind::PointerUp, PointerDevice::Touch, 0,
                           TouchPosition(event.tfinger.x, event.tfinger.y), out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one KeyDown, not a stream of them.
            if (event.key.repeat) break;
            const KeyCode key = SdlKeyToKeyCode(event.key.keysym.sym);
            if (key == KeyCode::None) break;
            PlatformEvent keyEvent;
            keyEvent.kind = event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
            keyEvent.key = key;
            out.push_back(keyEvent);
            break;
        }
        // Typed characters arrive apart from the key events, so one keystroke can yield both a
        // KeyDown and a TextInput.
        case SDL_TEXTINPUT: {
            PlatformEvent text;
            text.kind = Kind::TextInput;
            text.text = event.text.text;
            out.push_back(text);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
