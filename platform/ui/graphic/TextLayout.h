#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Font;
class ITextBackend;

// Breaks text into the lines a Text draws, with the backend's measures.
// Lines end at "\n" ("\r\n" counts as one break); with wrapping, a line that
// is too wide breaks after the last space that fits, or, for a word wider
// than the whole line, between characters (never between a letter and its
// marks).
class TextLayout {
public:
    TextLayout(ITextBackend& backend, const Font& font, int fontSize)
        : _backend(&backend), _font(&font), _fontSize(fontSize) {}

    float GetLineHeight() const;
    float MeasureWidth(std::string_view line) const;
    std::vector<std::string> BreakLines(std::string_view text, bool wrap, float maxWidth) const;

private:
    void WrapParagraph(std::string_view paragraph, float maxWidth, std::vector<std::string>& lines) const;

    ITextBackend* _backend;
    const Font* _font;
    int _fontSize;
};

}  // namespace platform
