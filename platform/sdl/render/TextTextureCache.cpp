/*
 * Keeps one texture per distinct combination of face, size, style and text. Get looks up the key,
 * renders on a miss and stamps the entry with the current frame; EndFrame advances that frame
 * count and sweeps out stale entries. The cache owns the textures, so callers must not destroy
 * them, and it has to be destroyed before its renderer.
 */
#include "platform/sdl/render/TextTextureCache.h"

#include <SDL2/SDL_ttf.h>

#include "platform/sdl/text/FontFace.h"

namespace platform {

TextTextureCache::~TextTextureCache() {
    for (auto& [key, entry] : _lines) {
        if (entry.line.texture) SDL_DestroyTexture(entry.line.texture);
    }
}

TextTextureCache::Line TextTextureCache::Get(FontFace& face, int pixelSize, FontStyle style,
                                             const std::string& text) {
    if (text.empty()) return {};
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(&face));
    key += '/';
    key += std::to_string(pixelSize);
    key += '/';
    key += std::to_string(static_cast<int>(style));
    key += '/';
    key += text;
    auto [it, inserted] = _lines.try_emplace(std::move(key));
    it->second.lastUsed = _frame;
    // A failed render leaves its empty entry behind, so the same text isn't tried again until the
    // entry is dropped.
    if (!inserted) return it->second.line;

    TTF_Font* font = face.Get(pixelSize, style, text);
    if (!font) return {};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return {};
    Line line;
    line.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    line.width = surface->w;
    line.height = surface->h;
    SDL_FreeSurface(surface);
    if (line.texture) {
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
    }
    it->second.line = line;
    return line;
}

void TextTextureCache::EndFrame() {
    ++_frame;
    // Sweeping every 30th frame spares the walk: a line last used in frame 5 survives frame 120
    // (age 115) and goes in frame 150.
    if (_frame % 30 != 0) return;
    for (auto it = _lines.begin(); it != _lines.end();) {
        if (_frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
            it = _lines.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
