#pragma once

#include <SDL2/SDL_render.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/sdl/render/SceneDrawer.h"
#include "platform/sdl/render/SdlLifeToken.h"
#include "platform/sdl/render/UiDrawer.h"

namespace platform {

class SdlText;
class SdlWindow;

// Draws a frame with SDL's renderer: black, then each camera's view inside
// its viewport (the bars around a letterboxed viewport stay black), then the
// UI on top, then presents it. A frame that would look exactly like the one
// on screen is not drawn again: the window keeps its picture, and with
// vertical sync on the renderer waits out the frame as a present would.
class SdlRenderer : public IRenderBackend {
public:
    struct FrameStats {
        size_t cameras = 0;
        size_t models = 0;
        size_t triangles = 0;
        size_t uiItems = 0;
        // Nothing changed since the last frame: it was neither drawn nor
        // presented (the window keeps showing the last picture).
        bool skipped = false;
        // Seconds spent handing the frame to SDL, and in SDL_RenderPresent
        // (which waits for the picture to be finished and shown).
        double drawSeconds = 0.0;
        double presentSeconds = 0.0;
    };
    using CaptureCallback = std::function<void(const SDL_Surface& picture)>;

    SdlRenderer(SDL_Renderer* renderer, SdlWindow& window, SdlText& text);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    std::shared_ptr<Texture> LoadTexture(const std::string& name, const std::vector<uint8_t>& bytes) override;
    void SetVSyncCount(int count) override;
    void RenderFrame(const Engine& engine) override;
    // The next frame is drawn even if nothing changed (the window was
    // uncovered or resized).
    void Invalidate() { _invalid = true; }

    // Hands the next frame's picture (32-bit RGB, SDL_PIXELFORMAT_RGB888) to
    // `callback` before it is shown.
    void CaptureNextFrame(CaptureCallback callback) { _capture = std::move(callback); }
    // Writes a picture as PNG; false (with SDL's error in `error`) on failure.
    static bool SavePng(const SDL_Surface& picture, const std::string& path, std::string& error);

    const FrameStats& GetLastFrameStats() const { return _stats; }
    // SDL's name of the renderer ("software", "opengl", ...).
    std::string GetName() const;
    SDL_Renderer* GetNative() const { return _renderer; }

    // Whether every pixel of the picture is fully opaque.
    static bool IsOpaque(SDL_Surface& surface);

private:
    void Capture();
    // With vertical sync on, waits until a display refresh after the last
    // frame shown.
    void WaitForRefresh();

    SDL_Renderer* _renderer;
    SdlWindow* _window;
    SdlLifeToken _alive;
    SceneDrawer _scene;
    UiDrawer _ui;
    CaptureCallback _capture;
    FrameStats _stats;
    std::vector<SceneLayer> _layers;
    uint64_t _lastSignature = 0;
    bool _invalid = true;
    bool _vsync = false;
    double _refreshSeconds = 1.0 / 60.0;
    uint64_t _lastShown = 0;
};

}  // namespace platform
