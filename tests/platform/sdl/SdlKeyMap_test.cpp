/*
 * Checks the translation of SDL key codes to the engine's KeyCode through one table of pairs:
 * several SDL keys may share a KeyCode, and keys without a counterpart must give None.
 */
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/sdl/input/SdlKeyMap.h"

using namespace platform;

namespace {

TEST(SdlKeyMapTest, GameKeysMapAndOthersAreIgnored) {
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_KP_0, KeyCode::Alpha0},
        {SDLK_KP_7, KeyCode::Alpha7},
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_CAPSLOCK, KeyCode::None},
        {SDLK_PRINTSCREEN, KeyCode::None},
        {SDLK_F13, KeyCode::None},
    };
    // The SDL key name is printed with a failure, because the loop would otherwise not tell which
    // row was wrong.
    for (const auto& c : cases) EXPECT_EQ(SdlKeyToKeyCode(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

}  // namespace
