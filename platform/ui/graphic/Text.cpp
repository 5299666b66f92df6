/*
 * Holds the text settings that templates supply and answers how the text breaks and how much room
 * it wants. Each question builds a short-lived TextLayout from the current font and size, so
 * nothing is cached and a changed setting counts at the next call. Drawn lines are wrapped first
 * and then cut to the rectangle's height, while the preferred sizes ignore that cut. Wrapping
 * reads the rectangle's width, so the rectangle has to be up to date before lines or heights are
 * asked for.
 */
#include "platform/ui/graphic/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"
#include "platform/ui/UiAssets.h"
#include "platform/ui/UiProps.h"
#include "platform/ui/graphic/TextLayout.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

TextAnchor GetTextAnchorProp(const JsonNode& node, std::string_view key, TextAnchor defVal) {
    return GetEnumProp(node, key,
                       {{"UpperLeft", TextAnchor::UpperLeft},
                        {"UpperCenter", TextAnchor::UpperCenter},
                        {"UpperRight", TextAnchor::UpperRight},
                        {"MiddleLeft", TextAnchor::MiddleLeft},
                        {"MiddleCenter", TextAnchor::MiddleCenter},
                        {"MiddleRight", TextAnchor::MiddleRight},
                        {"LowerLeft", TextAnchor::LowerLeft},
                        {"LowerCenter", TextAnchor::LowerCenter},
                        {"LowerRight", TextAnchor::LowerRight}},
                       defVal);
}

const Font& Text::DefaultFont() {
    // Shared by texts without a font and built on first use; the returned reference stays valid
    // because the object is static.
    static const Font defaultFont("");
    return defaultFont;
}

namespace {

// The layout keeps a pointer to the font, so it should not outlive the text's current font.
TextLayout LayoutFor(const Text& text) {
    const Font& font = text.GetFont() ? *text.GetFont() : Text::DefaultFont();
    return TextLayout(text.GetEngine().GetBackend().Text(), font, text.GetFontSize());
}

}  // namespace

float Text::GetLineHeight() const {
    // Spacing scales the whole line: a measured height of 20 with a spacing of 1.5 puts line tops
    // 30 apart.
    return LayoutFor(*this).GetLineHeight() * _lineSpacing;
}

std::vector<std::string> Text::BreakLines(bool wrap, float width) const {
    return LayoutFor(*this).BreakLines(_text, wrap, width);
}

std::vector<std::string> Text::GetLines() const {
    return GetLinesIn(GetRectTransform().GetCanvasRect());
}

std::vector<std::string> Text::GetLinesIn(const Rect& canvasRect) const {
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    // Without wrapping the width is not used, so zero is passed.
    std::vector<std::string> lines = BreakLines(wrap, wrap ? canvasRect.width : 0.0f);
    if (_verticalOverflow == VerticalWrapMode::Truncate && !lines.empty()) {
        const float lineHeight = GetLineHeight();
        // A little slack so that a rectangle exactly one line high keeps it.
        const auto fit = lineHeight > 0
                             ? static_cast<size_t>(std::floor(canvasRect.height / lineHeight + 0.01f))
                             : lines.size();
        lines.resize(std::min(lines.size(), fit));
    }
    return lines;
}

float Text::GetPreferredWidth() const {
    const TextLayout layout = LayoutFor(*this);
    float widest = 0.0f;
    // Wrapping is off here, otherwise the answer would depend on the width being asked about;
    // explicit line breaks still split the text.
    for (const std::string& line : layout.BreakLines(_text, false, 0.0f)) {
        widest = std::max(widest, layout.MeasureWidth(line));
    }
    return widest;
}

float Text::GetPreferredHeight() const {
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    const float width = wrap ? GetRectTransform().GetCanvasRect().width : 0.0f;
    // Counts lines before truncation, so the result can exceed the current rectangle and let it
    // grow. Empty text still breaks into one empty line and asks for one line height.
    return static_cast<float>(BreakLines(wrap, width).size()) * GetLineHeight();
}

void Text::ApplyProperties(const JsonNode& properties) {
    Graphic::ApplyProperties(properties);
    _text = TemplateProps::GetString(properties, "text", _text);
    const std::string fontPath = TemplateProps::GetString(properties, "font");
    if (!fontPath.empty()) {
        // A failed load replaces the previous font with null, and measuring then falls back to the
        // default font.
        _font = UiAssets::Get(GetEngine()).LoadFont(fontPath);
        if (!_font) TemplateAudit::NoteUnresolved("font", fontPath);
    }
    _fontSize = TemplateProps::GetInt(properties, "fontSize", _fontSize);
    _fontStyle = GetEnumProp(properties, "fontStyle",
                             {{"Normal", FontStyle::Normal},
                              {"Bold", FontStyle::Bold},
                              {"Italic", FontStyle::Italic},
                              {"BoldAndItalic", FontStyle::BoldAndItalic}},
                             _fontStyle);
    _alignment = GetTextAnchorProp(properties, "alignment", _alignment);
    _horizontalOverflow =
        GetEnumProp(properties, "horizontalOverflow",
                    {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}},
                    _horizontalOverflow);
    _verticalOverflow =
        GetEnumProp(properties, "verticalOverflow",
                    {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}},
                    _verticalOverflow);
    _lineSpacing = TemplateProps::GetFloat(properties, "lineSpacing", _lineSpacing);
}

}  // namespace platform
