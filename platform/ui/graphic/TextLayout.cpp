/*
 * Splits text into paragraphs at line breaks and, when asked, wraps each paragraph greedily by
 * measured width. Words gather in a pending line until the next one would not fit; the line is
 * then emitted and the word tried again on an empty one. Only a word too wide for an empty line is
 * cut, cluster by cluster.
 */
#include "platform/ui/graphic/TextLayout.h"

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/resource/Font.h"
#include "platform/ui/UiUtf8.h"

namespace platform {

float TextLayout::GetLineHeight() const {
    // One fixed sample gives all lines the same height, whatever letters they hold.
    return _backend->MeasureText(*_font, _fontSize, "Ag").y;
}

float TextLayout::MeasureWidth(std::string_view line) const {
    if (line.empty()) return 0.0f;
    return _backend->MeasureText(*_font, _fontSize, std::string(line)).x;
}

std::vector<std::string> TextLayout::BreakLines(std::string_view text, bool wrap, float maxWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        if (paragraph.ends_with('\r')) paragraph.remove_suffix(1);
        if (wrap) {
            WrapParagraph(paragraph, maxWidth, lines);
        } else {
            lines.emplace_back(paragraph);
        }
        if (end == std::string_view::npos) break;
        // A break at the very end leaves an empty last paragraph, so "a\n" gives two lines.
        start = end + 1;
    }
    return lines;
}

void TextLayout::WrapParagraph(std::string_view paragraph, float maxWidth,
                               std::vector<std::string>& lines) const {
    // An empty paragraph must still add a line, or blank lines would vanish.
    if (paragraph.empty() || MeasureWidth(paragraph) <= maxWidth) {
        lines.emplace_back(paragraph);
        return;
    }
    std::string line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
        // The next word with the spaces before it.
        size_t wordEnd = pos;
        while (wordEnd < paragraph.size() && paragraph[wordEnd] == ' ') ++wordEnd;
        while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ') ++wordEnd;
        const std::string_view piece = paragraph.substr(pos, wordEnd - pos);
        // Measures the joined line rather than adding up widths. With room for four equal
        // characters, "aa bbb" becomes "aa" and "bbb".
        if (MeasureWidth(line + std::string(piece)) <= maxWidth) {
            line += piece;
            pos = wordEnd;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
            while (pos < paragraph.size() && paragraph[pos] == ' ') ++pos;  // no spaces at a line start
            continue;
        }
        // A word wider than a whole line: as many characters as fit (at least
        // one), each with its marks.
        size_t cut = pos;
        // The first cluster is taken unmeasured, so even a width below one character yields
        // output.
        while (cut < wordEnd) {
            size_t next = cut;
            UiUtf8::NextCluster(paragraph.substr(0, wordEnd), next);
            if (cut > pos && MeasureWidth(paragraph.substr(pos, next - pos)) > maxWidth) break;
            cut = next;
        }
        lines.emplace_back(paragraph.substr(pos, cut - pos));
        // The rest of the word goes round again as a new piece: "abcdefgh" at three characters a
        // line gives "abc", "def" and "gh", and a following word may join "gh".
        pos = cut;
    }
    if (!line.empty()) lines.push_back(line);
}

}  // namespace platform
