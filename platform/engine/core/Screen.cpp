/*
 * Stores the orientation choices for the getters and forwards each change to the window at once.
 */
#include "platform/engine/core/Screen.h"

namespace platform {

void Screen::SetOrientation(ScreenOrientation orientation) {
    _orientation = orientation;
    _window->SetOrientation(orientation);
}

// Replaces all four flags together, so a caller changing one must pass the other three as they
// stand.
void Screen::SetAutoRotation(bool landscapeLeft, bool landscapeRight, bool portrait,
                             bool portraitUpsideDown) {
    _autoLandscapeLeft = landscapeLeft;
    _autoLandscapeRight = landscapeRight;
    _autoPortrait = portrait;
    _autoPortraitUpsideDown = portraitUpsideDown;
    _window->SetAutoRotation(landscapeLeft, landscapeRight, portrait, portraitUpsideDown);
}

}  // namespace platform
