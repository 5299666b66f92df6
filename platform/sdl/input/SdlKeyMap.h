#pragma once

#include <SDL2/SDL_keycode.h>

#include "platform/engine/input/KeyCode.h"

namespace platform {

// The engine's key for an SDL key; KeyCode::None for keys the game does not
// use. Escape and the Android back key are both Escape.
KeyCode SdlKeyToKeyCode(SDL_Keycode key);

}  // namespace platform
