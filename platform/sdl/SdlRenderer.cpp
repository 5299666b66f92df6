/*
 * Turns the engine's cameras and UI into one presented picture and decides whether drawing is
 * needed at all. RenderFrame first prepares a layer per visible camera and collects the UI items,
 * folding both into a signature. If that equals the signature of the last presented frame, and
 * neither an invalidation nor a capture is pending, it skips drawing and only keeps the frame
 * pace. Otherwise it clears, submits the layers, draws the UI, serves the capture and presents.
 * Textures loaded here carry a life token that ends with the renderer.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraList.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/render/FrameSignature.h"
#include "platform/sdl/render/SdlTextureHandle.h"

namespace platform {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlWindow& window, SdlText& text)
    : _renderer(renderer),
      _window(&window),
      _alive(MakeSdlLifeToken()),
      _scene(renderer),
      _ui(renderer, text) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    // Textures still held elsewhere must not touch the renderer from now on.
    _alive.reset();
}

std::shared_ptr<Texture> SdlRenderer::LoadTexture(const std::string& name,
                                                  const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    // SDL reads straight from `bytes` without copying, so the stream must be finished with before
    // this method returns. The 0 below leaves closing it to this method.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surface) return nullptr;
    // Opacity and size come from the surface, so they are taken before it is freed.
    const bool opaque = IsOpaque(*surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto handle = std::make_shared<SdlTextureHandle>(texture, _alive, opaque);
    return std::make_shared<Texture>(name, width, height, std::static_pointer_cast<void>(handle));
}

bool SdlRenderer::IsOpaque(SDL_Surface& surface) {
    // Without an alpha channel or a palette no pixel can carry alpha. Palette entries may have
    // alpha of their own, so such pictures go through the conversion and the pixel scan.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface.format->format) && !surface.format->palette) return true;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // When the check cannot be made the picture counts as not opaque.
    if (!argb) return false;
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        // Rows are found by pitch, since a row may be padded beyond its pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            // Alpha is the top byte in ARGB8888: 0x80FFFFFF >> 24 gives 0x80, which ends both
            // loops.
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return opaque;
}

void SdlRenderer::SetVSyncCount(int count) {
    // Counts above 1 act like 1: vertical sync is either on or off.
    _vsync = count > 0;
    SDL_RenderSetVSync(_renderer, _vsync ? 1 : 0);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(SDL_RenderGetWindow(_renderer));
    // SDL reports a rate of 0 when it is unknown; the previous interval then stays. At 144 Hz the
    // interval becomes about 0.0069 s.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        _refreshSeconds = 1.0 / mode.refresh_rate;
    }
}

void SdlRenderer::RenderFrame(const Engine& engine) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const int width = _window->GetWidth();
    const int height = _window->GetHeight();

    _stats = {};
    std::vector<Camera*> cameras = engine.GetCameras().GetAll();
    // Lower depth is drawn first, so higher depth lands on top. The stable sort keeps cameras of
    // equal depth in the engine's order, so they do not swap between frames.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->GetDepth() < b->GetDepth(); });
    FrameSignature signature;
    signature.Add(width);
    signature.Add(height);
    size_t layerCount = 0;
    for (const Camera* camera : cameras) {
        if (_layers.size() <= layerCount) _layers.emplace_back();
        SceneLayer& layer = _layers[layerCount];
        // A camera that prepares nothing leaves `layerCount` alone, so the next camera reuses its
        // slot. `_layers` never shrinks; only the first `layerCount` entries belong to this frame.
        if (!_scene.Prepare(engine, *camera, width, height, layer)) continue;
        layer.Sign(signature);
        ++layerCount;
        _stats.models += layer.models;
        _stats.triangles += layer.GetTriangleCount();
    }
    _stats.cameras = layerCount;
    const std::vector<UiDrawItem> items = UiDrawList::Collect(engine);
    UiDrawer::Sign(items, signature);
    _stats.uiItems = items.size();

    if (!_invalid && !_capture && signature.Get() == _lastSignature) {
        _stats.skipped = true;
        _ui.EndFrame();
        _stats.drawSeconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        WaitForRefresh();
        return;
    }

    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    for (size_t i = 0; i < layerCount; ++i) _scene.Submit(_layers[i]);
    _ui.Draw(items, height);
    _ui.EndFrame();
    // Read before presenting, because SDL does not promise the back buffer's contents afterwards.
    if (_capture) Capture();
    const Uint64 drawn = SDL_GetPerformanceCounter();
    SDL_RenderPresent(_renderer);
    _lastShown = SDL_GetPerformanceCounter();
    _lastSignature = signature.Get();
    _invalid = false;
    _stats.drawSeconds = static_cast<double>(drawn - start) / frequency;
    _stats.presentSeconds = static_cast<double>(_lastShown - drawn) / frequency;
}

void SdlRenderer::WaitForRefresh() {
    if (!_vsync) return;
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto due = _lastShown + static_cast<Uint64>(_refreshSeconds * frequency);
    const Uint64 now = SDL_GetPerformanceCounter();
    // At 60 Hz with 5 ms gone since the last frame, about 11.67 ms remain and the delay is 11 ms,
    // as the fraction is cut off.
    if (now < due) SDL_Delay(static_cast<Uint32>(static_cast<double>(due - now) * 1000.0 / frequency));
    // Taking the due time rather than the actual wake-up keeps small timing errors from adding up;
    // a late frame restarts the count from now.
    _lastShown = std::max(due, now);
}

void SdlRenderer::Capture() {
    // The request is cleared before the callback runs, so a callback may ask for another capture
    // without losing it.
    CaptureCallback callback = std::move(_capture);
    _capture = nullptr;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!picture) return;
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB888, picture->pixels, picture->pitch) ==
        0) {
        callback(*picture);
    }
    SDL_FreeSurface(picture);
}

bool SdlRenderer::SavePng(const SDL_Surface& picture, const std::string& path, std::string& error) {
    if (IMG_SavePNG(const_cast<SDL_Surface*>(&picture), path.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

std::string SdlRenderer::GetName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) != 0 || !info.name) return "";
    return info.name;
}

}  // namespace platform
