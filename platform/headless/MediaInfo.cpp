/*
 * Tells media formats apart by signature bytes, or by a tag for SVG, and picks out the few header
 * fields that give image dimensions or sound duration. The public functions choose a format and
 * pass the whole buffer to one reader. The integer helpers do no bounds checks, so a reader must
 * compare its offset with the buffer size before calling them.
 */
#include "platform/headless/MediaInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

uint32_t ReadBigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

uint16_t ReadBigEndian16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

uint32_t ReadLittleEndian32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}

uint64_t ReadLittleEndian64(const std::vector<uint8_t>& b, size_t at) {
    return ReadLittleEndian32(b, at) | (uint64_t{ReadLittleEndian32(b, at + 4)} << 32);
}

bool StartsWith(const std::vector<uint8_t>& b, std::string_view prefix, size_t at = 0) {
    return b.size() >= at + prefix.size() && std::memcmp(b.data() + at, prefix.data(), prefix.size()) == 0;
}

std::optional<MediaInfo::ImageSize> ReadPng(const std::vector<uint8_t>& b) {
    // Signature (8 bytes), chunk length (4) and chunk type (4) put the width at 16 and the height
    // at 20, so 24 bytes are enough.
    if (b.size() < 24 || !StartsWith(b, "IHDR", 12)) return std::nullopt;
    return MediaInfo::ImageSize{static_cast<int>(ReadBigEndian32(b, 16)),
                                static_cast<int>(ReadBigEndian32(b, 20))};
}

std::optional<MediaInfo::ImageSize> ReadJpeg(const std::vector<uint8_t>& b) {
    // Starts behind the two-byte start-of-image marker and hops from segment to segment until a
    // frame header turns up.
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const uint16_t length = ReadBigEndian16(b, at + 2);
        // C4, C8 and CC lie in the start-of-frame range but are no frame headers, so their payload
        // must not be read as dimensions.
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (at + 9 > b.size()) return std::nullopt;
            // Height is stored before width: marker (2), length (2) and precision (1) come first,
            // then height at 5 and width at 7.
            return MediaInfo::ImageSize{ReadBigEndian16(b, at + 7), ReadBigEndian16(b, at + 5)};
        }
        // The stored length includes its own two bytes but not the marker, so a segment of length
        // 16 moves the offset by 18.
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

int ReadSvgLength(const std::string& text, const std::string& attribute) {
    // The leading space keeps "width" from matching inside "stroke-width". Parsing stops at the
    // first non-digit, so "120.5px" gives 120.
    const std::string key = " " + attribute + "=\"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return 0;
    return std::atoi(text.c_str() + at + key.size());
}

std::optional<MediaInfo::ImageSize> ReadSvg(const std::vector<uint8_t>& b) {
    const std::string head(b.begin(), b.begin() + static_cast<long>(std::min<size_t>(b.size(), 4096)));
    const size_t svg = head.find("<svg");
    if (svg == std::string::npos) return std::nullopt;
    // With no '>' in the part searched, the count becomes huge and substr takes everything that is
    // left.
    const std::string tag = head.substr(svg, head.find('>', svg) - svg);
    return MediaInfo::ImageSize{ReadSvgLength(tag, "width"), ReadSvgLength(tag, "height")};
}

std::optional<float> ReadWav(const std::vector<uint8_t>& b) {
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = ReadLittleEndian32(b, at + 4);
        if (StartsWith(b, "fmt ", at) && at + 20 <= b.size()) byteRate = ReadLittleEndian32(b, at + 16);
        if (StartsWith(b, "data", at)) {
            if (byteRate == 0) return std::nullopt;
            const size_t available = b.size() - (at + 8);
            // The smaller of the declared and present sizes counts, so a truncated file reports
            // what it holds: 88200 bytes at 44100 bytes per second give 2 seconds.
            return static_cast<float>(std::min<size_t>(size, available)) / static_cast<float>(byteRate);
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<float> ReadOgg(const std::vector<uint8_t>& b) {
    // The identification header ("\x01vorbis") holds the sample rate; the
    // last page's granule position is the sample count.
    const std::string_view view(reinterpret_cast<const char*>(b.data()), b.size());
    const size_t id = view.find("\x01vorbis");
    if (id == std::string_view::npos || id + 16 > b.size()) return std::nullopt;
    const uint32_t rate = ReadLittleEndian32(b, id + 12);
    const size_t last = view.rfind("OggS");
    if (rate == 0 || last == std::string_view::npos || last + 14 > b.size()) return std::nullopt;
    // The granule position sits 6 bytes into the page; 96000 samples at rate 48000 give 2 seconds.
    return static_cast<float>(static_cast<double>(ReadLittleEndian64(b, last + 6)) / rate);
}

}  // namespace

std::optional<MediaInfo::ImageSize> MediaInfo::ReadImageSize(const std::vector<uint8_t>& bytes) {
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return ReadPng(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ReadJpeg(bytes);
    return ReadSvg(bytes);
}

std::optional<float> MediaInfo::ReadSoundLength(const std::vector<uint8_t>& bytes) {
    if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WAVE", 8)) return ReadWav(bytes);
    if (StartsWith(bytes, "OggS")) return ReadOgg(bytes);
    if (StartsWith(bytes, "ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)) {
        return 0.0f;
    }
    return std::nullopt;
}

bool MediaInfo::IsFont(const std::vector<uint8_t>& bytes) {
    // The explicit length is needed because this signature starts with a zero byte; without it the
    // prefix would be empty and match every buffer.
    return StartsWith(bytes, std::string_view("\x00\x01\x00\x00", 4)) || StartsWith(bytes, "OTTO") ||
           StartsWith(bytes, "true") || StartsWith(bytes, "ttcf");
}

}  // namespace platform
