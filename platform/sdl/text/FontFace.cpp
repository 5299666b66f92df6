/*
 * Opens and keeps SDL2_ttf fonts for one typeface. Get finds or opens the font for a size and
 * style, then sets the script for the text at hand. The fonts read from the byte buffers held
 * here, so the buffers must outlive them. SDL2_ttf must be running whenever a font is opened.
 */
#include "platform/sdl/text/FontFace.h"

#include <algorithm>

namespace platform {

FontFace::FontFace(std::vector<uint8_t> bytes, std::vector<uint8_t> boldBytes, SdlLifeWatch ttfAlive)
    : _bytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))),
      _boldBytes(boldBytes.empty() ? nullptr
                                   : std::make_shared<const std::vector<uint8_t>>(std::move(boldBytes))),
      _ttfAlive(std::move(ttfAlive)) {}

FontFace::~FontFace() {
    // Once SDL2_ttf has shut down, its fonts must no longer be closed.
    if (_ttfAlive.expired()) return;
    for (auto& [key, font] : _sizes) {
        if (font) TTF_CloseFont(font);
    }
}

bool FontFace::IsValidFont(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL2_ttf close the stream itself, even when opening fails.
    TTF_Font* font = TTF_OpenFontRW(rw, 1, 12);
    if (!font) return false;
    TTF_CloseFont(font);
    return true;
}

TTF_Font* FontFace::Open(int pixelSize, FontStyle style) {
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    const bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
    const auto& source = bold && _boldBytes ? _boldBytes : _bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(source->data(), static_cast<int>(source->size()));
    TTF_Font* font = TTF_OpenFontRW(rw, 1, pixelSize);
    if (!font) return nullptr;
    int ttfStyle = TTF_STYLE_NORMAL;
    // Bold is synthesised only without a bold face; doing it on top of one would thicken the
    // glyphs twice.
    if (bold && !_boldBytes) ttfStyle |= TTF_STYLE_BOLD;
    if (italic) ttfStyle |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, ttfStyle);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    return font;
}

TTF_Font* FontFace::Get(int pixelSize, FontStyle style, const std::string& text) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto [it, inserted] = _sizes.try_emplace({pixelSize, style}, nullptr);
    // A failed open stays stored as nullptr and isn't repeated.
    if (inserted) it->second = Open(pixelSize, style);
    TTF_Font* font = it->second;
    // HarfBuzz shapes with the script's rules: Thai places its vowels and
    // tone marks above and below the consonants; Latin text is unaffected.
    if (font) TTF_SetFontScriptName(font, ContainsThai(text) ? "Thai" : "Latn");
    return font;
}

// Bounding by i + 1 keeps the second byte in range, and an empty string skips the loop.
bool ContainsThai(const std::string& text) {
    // U+0E00..U+0E7F is E0 B8 80 .. E0 B9 BF in UTF-8.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xE0) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next == 0xB8 || next == 0xB9) return true;
        }
    }
    return false;
}

}  // namespace platform
