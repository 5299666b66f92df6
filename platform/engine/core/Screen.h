/*
 * Answers size and density questions by asking the window on every call, while the orientation
 * settings are kept here as the last values requested. The setters update both the stored copy and
 * the window.
 */
#pragma once

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

// The drawable area in pixels and the screen orientation settings.
class Screen {
public:
    // Sends nothing to the window; the defaults below reach it only if a setter is called with
    // them.
    explicit Screen(IWindowBackend& window) : _window(&window) {}

    int GetWidth() const { return _window->GetWidth(); }
    int GetHeight() const { return _window->GetHeight(); }
    float GetDpi() const { return _window->GetDpi(); }

    // The orientation last requested, not one read back from the window.
    ScreenOrientation GetOrientation() const { return _orientation; }
    void SetOrientation(ScreenOrientation orientation);
    void SetAutoRotation(bool landscapeLeft, bool landscapeRight, bool portrait, bool portraitUpsideDown);
    bool GetAutoRotateToLandscapeLeft() const { return _autoLandscapeLeft; }
    bool GetAutoRotateToLandscapeRight() const { return _autoLandscapeRight; }
    bool GetAutoRotateToPortrait() const { return _autoPortrait; }
    bool GetAutoRotateToPortraitUpsideDown() const { return _autoPortraitUpsideDown; }

private:
    // Not owned; it must outlive this object.
    IWindowBackend* _window;
    ScreenOrientation _orientation = ScreenOrientation::LandscapeLeft;
    bool _autoLandscapeLeft = true;
    bool _autoLandscapeRight = true;
    bool _autoPortrait = false;
    bool _autoPortraitUpsideDown = false;
};

}  // namespace platform
