/*
 * Stands in for a text engine with arithmetic: a font is accepted by its signature bytes alone,
 * and text size follows from counting characters and lines.
 */
#include "platform/headless/HeadlessText.h"

#include <algorithm>

#include "platform/engine/resource/Font.h"
#include "platform/headless/MediaInfo.h"

namespace platform {

std::shared_ptr<Font> HeadlessText::LoadFont(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!MediaInfo::IsFont(bytes)) return nullptr;
    return std::make_shared<Font>(name);
}

Vector2 HeadlessText::MeasureText(const Font&, int pointSize, const std::string& text) {
    size_t lines = 1;
    size_t column = 0;
    size_t widest = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
        if (c == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        // Counts code points, not bytes: "añb\nc" at size 20 has widest 3 and 2 lines, giving 30
        // by 48.
        widest = std::max(widest, ++column);
    }
    return {0.5f * static_cast<float>(pointSize * widest), 1.2f * static_cast<float>(pointSize) * lines};
}

}  // namespace platform
