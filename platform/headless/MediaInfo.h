#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Reads what the headless backend needs to know about media files from their
// headers alone, without decoding them.
class MediaInfo {
public:
    struct ImageSize {
        int width = 0;
        int height = 0;
    };

    // PNG, JPEG and SVG; none for anything else (or a truncated header).
    static std::optional<ImageSize> ReadImageSize(const std::vector<uint8_t>& bytes);
    // Length in seconds of WAV and Ogg Vorbis data; 0 for MP3 (its length is
    // not in a header); none for anything else.
    static std::optional<float> ReadSoundLength(const std::vector<uint8_t>& bytes);
    // TrueType, OpenType and TrueType collections.
    static bool IsFont(const std::vector<uint8_t>& bytes);
};

}  // namespace platform
