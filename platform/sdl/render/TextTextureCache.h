#pragma once

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/ui/graphic/Text.h"

namespace platform {

class FontFace;

// Lines of text rendered once by SDL2_ttf into white textures, tinted when
// drawn. Lines not drawn for a while are dropped.
class TextTextureCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit TextTextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // The rendered line; a line without a texture for empty text or a font
    // that cannot draw it.
    Line Get(FontFace& face, int pixelSize, FontStyle style, const std::string& text);
    // Ends a frame: lines unused for kKeepFrames frames are freed.
    void EndFrame();
    size_t GetSize() const { return _lines.size(); }

    static constexpr uint64_t kKeepFrames = 120;

private:
    struct Entry {
        Line line;
        uint64_t lastUsed = 0;
    };

    SDL_Renderer* _renderer;
    std::unordered_map<std::string, Entry> _lines;
    uint64_t _frame = 0;
};

}  // namespace platform
