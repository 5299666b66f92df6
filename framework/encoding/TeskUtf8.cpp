#include "framework/encoding/TeskUtf8.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length (1 to 4) of the well-formed sequence at data[i]; 0 when it is
// malformed, with `skip` set to the length of its maximal invalid subpart.
size_t SequenceLength(const uint8_t* data, size_t size, size_t i, size_t& skip) {
    const uint8_t lead = data[i];
    if (lead < 0x80) return 1;
    size_t continuation = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
    } else if (lead == 0xE0) {
        continuation = 2;
        low = 0xA0;  // no overlong forms
    } else if (lead == 0xED) {
        continuation = 2;
        high = 0x9F;  // no surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        continuation = 2;
    } else if (lead == 0xF0) {
        continuation = 3;
        low = 0x90;  // no overlong forms
    } else if (lead == 0xF4) {
        continuation = 3;
        high = 0x8F;  // nothing above U+10FFFF
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        continuation = 3;
    } else {
        skip = 1;
        return 0;
    }
    for (size_t k = 1; k <= continuation; ++k) {
        if (i + k >= size) {
            skip = k;
            return 0;
        }
        const uint8_t byte = data[i + k];
        const uint8_t min = k == 1 ? low : 0x80;
        const uint8_t max = k == 1 ? high : 0xBF;
        if (byte < min || byte > max) {
            skip = k;
            return 0;
        }
    }
    return continuation + 1;
}

// Skips a run of ASCII bytes eight at a time.
size_t SkipAscii(const uint8_t* data, size_t size, size_t i) {
    while (i + 8 <= size) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ull) break;
        i += 8;
    }
    while (i < size && data[i] < 0x80) ++i;
    return i;
}

// The offset of the first malformed sequence, or size when there is none.
size_t FirstInvalid(const uint8_t* data, size_t size) {
    size_t i = 0;
    while (true) {
        i = SkipAscii(data, size, i);
        if (i >= size) return size;
        size_t skip = 0;
        const size_t length = SequenceLength(data, size, i, skip);
        if (length == 0) return i;
        i += length;
    }
}

std::string DecodeFrom(const uint8_t* data, size_t size, size_t firstInvalid) {
    std::string text(reinterpret_cast<const char*>(data), firstInvalid);
    size_t i = firstInvalid;
    while (i < size) {
        size_t skip = 0;
        const size_t length = SequenceLength(data, size, i, skip);
        if (length == 0) {
            text.append(replacementCharacter);
            i += skip;
        } else {
            text.append(reinterpret_cast<const char*>(data + i), length);
            i += length;
        }
    }
    return text;
}

}  // namespace

std::string TeskUtf8::Decode(std::span<const uint8_t> bytes) {
    const size_t firstInvalid = FirstInvalid(bytes.data(), bytes.size());
    if (firstInvalid == bytes.size())
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return DecodeFrom(bytes.data(), bytes.size(), firstInvalid);
}

std::string TeskUtf8::Sanitize(std::string_view text) {
    return Decode(TeskUtf8::AsBytes(text));
}

bool TeskUtf8::IsValid(std::span<const uint8_t> bytes) {
    return FirstInvalid(bytes.data(), bytes.size()) == bytes.size();
}

std::string TeskUtf8::ToAscii(std::string_view text) {
    const std::span<const uint8_t> bytes = TeskUtf8::AsBytes(text);
    std::string ascii;
    ascii.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t skip = 0;
        const size_t length = SequenceLength(bytes.data(), bytes.size(), i, skip);
        if (length == 1) {
            ascii.push_back(static_cast<char>(bytes[i]));
        } else {
            ascii.push_back('?');
        }
        i += length == 0 ? skip : length;
    }
    return ascii;
}

std::string TeskUtf8::DecodeAscii(std::span<const uint8_t> bytes) {
    std::string text(bytes.size(), '?');
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] < 0x80) text[i] = static_cast<char>(bytes[i]);
    }
    return text;
}

namespace {

// The code points of well-formed UTF-8 with their byte offsets.
struct CodePoint {
    char32_t value;
    size_t begin;
    size_t end;
};

std::vector<CodePoint> DecodePoints(const std::string& text) {
    std::vector<CodePoint> points;
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (at + length > text.size()) length = text.size() - at;
        char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        points.push_back({value, at, at + length});
        at += length;
    }
    return points;
}

bool IsCombining(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

// เ แ โ ใ ไ come before the consonant they are read after.
bool IsThaiLeadingVowel(char32_t c) {
    return c >= 0x0E40 && c <= 0x0E44;
}

}  // namespace

std::string TeskUtf8::CutCodePoints(std::string_view raw, size_t maxCodePoints) {
    const std::string text = Sanitize(raw);
    const std::vector<CodePoint> points = DecodePoints(text);
    if (points.size() <= maxCodePoints) return text;
    size_t keep = maxCodePoints;
    // Never keep a letter whose marks would be cut off: go back to the
    // start of its cluster.
    while (keep > 0 && IsCombining(points[keep].value)) --keep;
    // A leading vowel belongs with the letter after it.
    while (keep > 0 && IsThaiLeadingVowel(points[keep - 1].value)) --keep;
    return text.substr(0, keep == 0 ? 0 : points[keep - 1].end);
}
