/*
 * Caches the window's drawable size, density and pixel-per-point scale, so the getters need no SDL
 * calls. The cached size and scale change only in RefreshSize, which has to run after a resize.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

namespace platform {

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : _window(window), _renderer(renderer) {
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
        // If SDL knows no density, the default of 96 stays.
        _dpi = dpi;
    }
    RefreshSize();
}

bool SdlWindow::RefreshSize() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0)
        SDL_GetWindowSize(_window, &width, &height);
    int pointsWidth = 0;
    int pointsHeight = 0;
    SDL_GetWindowSize(_window, &pointsWidth, &pointsHeight);
    // 2560 pixels across 1280 points give a scale of 2; a zero-sized window gets 1 instead of a
    // division by zero.
    _scaleX = pointsWidth > 0 ? static_cast<float>(width) / static_cast<float>(pointsWidth) : 1.0f;
    _scaleY = pointsHeight > 0 ? static_cast<float>(height) / static_cast<float>(pointsHeight) : 1.0f;
    const bool changed = width != _width || height != _height;
    _width = width;
    _height = height;
    return changed;
}

bool SdlWindow::IsMinimized() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
}

}  // namespace platform
