#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/TeskJsonFwd.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/resource/Font.h"
#include "platform/ui/graphic/Graphic.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
// Reads a TextAnchor property written by its name ("MiddleCenter").
TextAnchor GetTextAnchorProp(const JsonNode& node, std::string_view key, TextAnchor defVal);

// Wrap breaks lines at the rectangle's width; Overflow lets them run on.
enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate drops the lines that do not fit the rectangle's height.
enum class VerticalWrapMode { Truncate, Overflow };

// A text in a font (a resource such as "Font/Garuda"; without one, the
// backend's default font), a size in canvas units, a style, a colour with
// alpha, an alignment inside the rectangle and overflow rules.
class Text : public Graphic {
public:
    // Stands for the backend's default font: a font without native data.
    static const Font& DefaultFont();

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    const std::shared_ptr<Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<Font> font) { _font = std::move(font); }
    int GetFontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    FontStyle GetFontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style) { _fontStyle = style; }
    TextAnchor GetAlignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    HorizontalWrapMode GetHorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { _horizontalOverflow = mode; }
    VerticalWrapMode GetVerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode) { _verticalOverflow = mode; }
    float GetLineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }

    // Distance between two lines' tops, in canvas units.
    float GetLineHeight() const;
    // The lines as drawn in the current rectangle (wrapped, then truncated).
    std::vector<std::string> GetLines() const;
    // The same for a rectangle already known (canvas units).
    std::vector<std::string> GetLinesIn(const Rect& canvasRect) const;
    // Width of the widest line without wrapping, and height of all lines
    // wrapped at the current width: what layouts ask of a text.
    float GetPreferredWidth() const;
    float GetPreferredHeight() const;

    // Graphic's properties and "text", "font" (resource path), "fontSize",
    // "fontStyle" ("Normal", "Bold", "Italic", "BoldAndItalic"), "alignment"
    // ("UpperLeft" ... "LowerRight"), "horizontalOverflow" ("Wrap",
    // "Overflow"), "verticalOverflow" ("Truncate", "Overflow"), "lineSpacing".
    void ApplyProperties(const JsonNode& properties) override;

private:
    std::vector<std::string> BreakLines(bool wrap, float width) const;

    std::string _text;
    std::shared_ptr<Font> _font;
    int _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    float _lineSpacing = 1.0f;
};

}  // namespace platform
