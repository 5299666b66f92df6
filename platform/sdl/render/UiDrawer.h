#pragma once

#include <SDL2/SDL_render.h>

#include <vector>

#include "platform/sdl/render/TextTextureCache.h"
#include "platform/ui/draw/UiDrawList.h"

namespace platform {

class FrameSignature;
class SdlText;

// Draws the UI toolkit's draw list: plain colour rectangles, sprites
// (stretched or fitted), and texts line by line with their alignment and
// outline.
class UiDrawer {
public:
    UiDrawer(SDL_Renderer* renderer, SdlText& text) : _renderer(renderer), _text(&text), _lines(renderer) {}

    void Draw(const std::vector<UiDrawItem>& items, int screenHeight);
    // Adds everything of the items that decides their pixels.
    static void Sign(const std::vector<UiDrawItem>& items, FrameSignature& signature);
    void EndFrame() { _lines.EndFrame(); }
    size_t GetCachedLineCount() const { return _lines.GetSize(); }

private:
    void DrawImage(const UiDrawItem& item, const SDL_FRect& rect);
    void DrawText(const UiDrawItem& item, const SDL_FRect& rect);
    void DrawLine(SDL_Texture* texture, const SDL_FRect& target, const Color& color);
    SDL_FRect ToSdl(const Rect& rect) const;

    SDL_Renderer* _renderer;
    SdlText* _text;
    TextTextureCache _lines;
    float _screenHeight = 0.0f;
};

}  // namespace platform
