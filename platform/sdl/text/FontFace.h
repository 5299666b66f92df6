#pragma once

#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/render/SdlLifeToken.h"
#include "platform/ui/graphic/Text.h"

namespace platform {

// One typeface, opened by SDL2_ttf once per pixel size and style. The file's
// bytes stay in memory for as long as any size is open (SDL2_ttf reads
// glyphs from them lazily).
class FontFace {
public:
    // `boldBytes`: a separate bold face of the same family, if there is one
    // (otherwise bold is drawn by SDL2_ttf from the regular face).
    FontFace(std::vector<uint8_t> bytes, std::vector<uint8_t> boldBytes, SdlLifeWatch ttfAlive);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The font at `pixelSize` (at least 1), with the script set for `text`;
    // nullptr when the bytes are not a font SDL2_ttf can read.
    TTF_Font* Get(int pixelSize, FontStyle style, const std::string& text);

    static bool IsValidFont(const std::vector<uint8_t>& bytes);

private:
    TTF_Font* Open(int pixelSize, FontStyle style);

    std::shared_ptr<const std::vector<uint8_t>> _bytes;
    std::shared_ptr<const std::vector<uint8_t>> _boldBytes;
    SdlLifeWatch _ttfAlive;
    std::map<std::pair<int, FontStyle>, TTF_Font*> _sizes;
};

// True when the UTF-8 text holds a character of the Thai block.
bool ContainsThai(const std::string& text);

}  // namespace platform
