#pragma once

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

// Fonts are only recognised; text measures half the point size per
// character and 1.2 times the point size per line.
class HeadlessText : public ITextBackend {
public:
    std::shared_ptr<Font> LoadFont(const std::string& name, const std::vector<uint8_t>& bytes) override;
    Vector2 MeasureText(const Font& font, int pointSize, const std::string& text) override;
};

}  // namespace platform
