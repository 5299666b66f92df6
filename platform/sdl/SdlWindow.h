#pragma once

#include "platform/engine/backend/PlatformBackend.h"

struct SDL_Renderer;
struct SDL_Window;

namespace platform {

// The game's window. Sizes are drawable pixels (more than the window's
// points on high-density screens).
class SdlWindow : public IWindowBackend {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer);

    int GetWidth() const override { return _width; }
    int GetHeight() const override { return _height; }
    float GetDpi() const override { return _dpi; }
    // Orientation belongs to phones; a desktop window keeps its shape.
    void SetOrientation(ScreenOrientation) override {}
    void SetAutoRotation(bool, bool, bool, bool) override {}

    // Reads the drawable size again; true when it changed.
    bool RefreshSize();
    // Drawable pixels per window point (mouse positions come in points).
    float GetPixelScaleX() const { return _scaleX; }
    float GetPixelScaleY() const { return _scaleY; }
    bool IsMinimized() const;

    SDL_Window* GetNative() const { return _window; }

private:
    SDL_Window* _window;
    SDL_Renderer* _renderer;
    int _width = 0;
    int _height = 0;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _dpi = 96.0f;
};

}  // namespace platform
