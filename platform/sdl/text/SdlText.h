#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/sdl/render/SdlLifeToken.h"
#include "platform/sdl/text/FontFace.h"

namespace platform {

// Fonts through SDL2_ttf with HarfBuzz shaping. Texts without a font of
// their own use the default face: Garuda (the Thai system font, which also
// covers Latin), or the file named by $THAICHESS_FONT.
class SdlText : public ITextBackend {
public:
    SdlText();
    ~SdlText() override;
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    std::shared_ptr<Font> LoadFont(const std::string& name, const std::vector<uint8_t>& bytes) override;
    Vector2 MeasureText(const Font& font, int pointSize, const std::string& text) override;

    // The face that draws `font` (the default face for a font without one);
    // nullptr when not even the default font could be found.
    FontFace* FaceOf(const Font& font) const;
    bool HasDefaultFont() const { return _defaultFace != nullptr; }
    // Where the default face came from ("" when there is none).
    const std::string& GetDefaultFontPath() const { return _defaultPath; }

    // Thai fonts such as Garuda reserve nearly twice their size for every
    // line (room for stacked vowels and tone marks that most lines never
    // use). Lines are set at most this many times the font size apart; the
    // glyphs of a line are centred on it and may use the room of the lines
    // around it.
    static constexpr float kMaxLineHeightFactor = 1.45f;
    static float LineHeight(TTF_Font* font, int pixelSize);

    // Candidate files of the default face, in the order they are tried.
    static std::vector<std::string> DefaultFontCandidates();

private:
    SdlLifeToken _alive;
    std::unique_ptr<FontFace> _defaultFace;
    std::string _defaultPath;
};

}  // namespace platform
