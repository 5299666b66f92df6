/*
 * Starts SDL2_ttf, picks a default typeface and measures text. The constructor takes the first
 * candidate file that opens as a font; LoadFont wraps further ones in Font objects, and FaceOf
 * leads from a Font back to its FontFace. Fonts may outlive this object, because its life token
 * tells them when closing is no longer allowed.
 */
#include "platform/sdl/text/SdlText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/resource/Font.h"
#include "platform/sdl/SdlUnavailableError.h"

namespace platform {

namespace {

// An unreadable file gives an empty result, which IsValidFont rejects, so callers need no separate
// check.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// For example, "fonts/Garuda.ttf" gives "fonts/Garuda-Bold.ttf"; the file need not exist.
std::string BoldSibling(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / (file.stem().string() + "-Bold" + file.extension().string())).string();
}

}  // namespace

// Order is priority: a path from the environment comes first, and if it holds no valid font the
// constructor goes on to the next.
std::vector<std::string> SdlText::DefaultFontCandidates() {
    std::vector<std::string> candidates;
    if (const char* chosen = std::getenv("THAICHESS_FONT"); chosen && *chosen)
        candidates.emplace_back(chosen);
    candidates.emplace_back("/usr/share/fonts/truetype/tlwg/Garuda.ttf");
    candidates.emplace_back("/usr/share/fonts/opentype/tlwg/Garuda.otf");
    candidates.emplace_back("/usr/local/share/fonts/Garuda.ttf");
    candidates.emplace_back("C:/Windows/Fonts/tahoma.ttf");
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return candidates;
}

SdlText::SdlText() {
    if (TTF_Init() != 0) throw SdlUnavailableError(std::string("cannot start SDL2_ttf: ") + TTF_GetError());
    _alive = MakeSdlLifeToken();
    for (const std::string& path : DefaultFontCandidates()) {
        std::vector<uint8_t> bytes = ReadFile(path);
        if (!FontFace::IsValidFont(bytes)) continue;
        std::vector<uint8_t> bold = ReadFile(BoldSibling(path));
        if (!FontFace::IsValidFont(bold)) bold.clear();
        _defaultFace = std::make_unique<FontFace>(std::move(bytes), std::move(bold), _alive);
        _defaultPath = path;
        break;
    }
}

// The order matters: the default face closes its fonts while the token is alive, then dropping the
// token makes faces still held by Font objects skip closing, and only then does SDL2_ttf stop.
SdlText::~SdlText() {
    _defaultFace.reset();
    _alive.reset();
    TTF_Quit();
}

std::shared_ptr<Font> SdlText::LoadFont(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!FontFace::IsValidFont(bytes)) return nullptr;
    auto face = std::make_shared<FontFace>(bytes, std::vector<uint8_t>(), _alive);
    // The cast to void keeps the FontFace deleter, so the last owner still destroys it properly.
    return std::make_shared<Font>(name, std::static_pointer_cast<void>(face));
}

FontFace* SdlText::FaceOf(const Font& font) const {
    // The cast relies on the native pointer having been made by LoadFont. Fonts without one use
    // the default face, which is nullptr if no candidate was valid.
    if (const auto& native = font.GetNative()) return static_cast<FontFace*>(native.get());
    return _defaultFace.get();
}

Vector2 SdlText::MeasureText(const Font& font, int pointSize, const std::string& text) {
    FontFace* face = FaceOf(font);
    if (!face || pointSize <= 0) return {};
    float widest = 0.0f;
    int lines = 0;
    TTF_Font* sized = nullptr;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        // Splits at '\n' and drops a '\r' before it: "ab\r\n" counts as two lines, "ab" and an
        // empty one, and empty text as one.
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lines;
        // Fetched for empty lines too, since LineHeight needs a font even when there is nothing to
        // measure.
        sized = face->Get(pointSize, FontStyle::Normal, line);
        if (!sized) return {};
        int width = 0;
        int height = 0;
        if (!line.empty() && TTF_SizeUTF8(sized, line.c_str(), &width, &height) == 0) {
            widest = std::max(widest, static_cast<float>(width));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {widest, LineHeight(sized, pointSize) * static_cast<float>(lines)};
}

// Caps the font's own height, so a face with tall metrics can't spread lines beyond the factor
// times the size.
float SdlText::LineHeight(TTF_Font* font, int pixelSize) {
    const auto fontHeight = static_cast<float>(TTF_FontHeight(font));
    return std::min(fontHeight, std::ceil(kMaxLineHeightFactor * static_cast<float>(pixelSize)));
}

}  // namespace platform
