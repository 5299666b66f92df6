#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// UTF-8 and ASCII conversions of the string encodings. Texts in memory are
// UTF-8 std::strings.
class TeskUtf8 {
public:
    // The text of the bytes; every malformed sequence (bad lead byte,
    // truncated or overlong sequence, surrogate, value above U+10FFFF) becomes
    // U+FFFD, one per maximal invalid subpart.
    static std::string Decode(std::span<const uint8_t> bytes);

    // The text itself when it is well-formed UTF-8, otherwise a copy with the
    // malformed sequences replaced as Decode does.
    static std::string Sanitize(std::string_view text);

    static bool IsValid(std::span<const uint8_t> bytes);

    // The text (sanitized first) cut to at most `maxCodePoints` code points
    // without leaving a combining mark (Thai vowel and tone marks) away from
    // its letter or a Thai leading vowel without the letter after it: the
    // cut moves back to the start of that cluster.
    static std::string CutCodePoints(std::string_view text, size_t maxCodePoints);

    // One byte per character: ASCII characters as they are, every other
    // character (and every malformed sequence) becomes '?'.
    static std::string ToAscii(std::string_view text);

    // ASCII bytes as text; a byte above 0x7F becomes '?'.
    static std::string DecodeAscii(std::span<const uint8_t> bytes);

    // The bytes of a text, without copying.
    static std::span<const uint8_t> AsBytes(std::string_view text) {
        return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    }
};
