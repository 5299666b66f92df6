/*
 * Checks account and room input by first counting code points and then, except for passwords of
 * accounts, matching a pattern. The patterns are function-local statics, compiled on first use and
 * shared by later calls. Names are also trimmed first, with a small UTF-8 decoder that finds white
 * space at both ends.
 */
#include "framework/util/TeskValidate.h"

#include "framework/util/TeskRegex.h"

namespace {

const TeskRegex& EmailPattern() {
    // Local part: a quoted text ending in an unescaped quote, or a letter or
    // digit followed by dots (never two in a row), word characters and the
    // allowed symbols, ending in a letter or digit. Domain: an IPv4 literal in
    // brackets, or dot-terminated labels and a last label of 2 to 24 characters.
    static const TeskRegex pattern(
        R"re(^(?:".+?(?<!\\)"@|[0-9a-z](?:\.(?!\.)|[-!#$%&'*+/=?^`{}|~\w])*(?<=[0-9a-z])@))re"
        R"re((?:\[(?:\d{1,3}\.){3}\d{1,3}\]|(?:[0-9a-z](?:[-0-9a-z]*[0-9a-z])?\.)+[a-z0-9][\-a-z0-9]{0,22}[a-z0-9])$)re",
        TeskRegex::IgnoreCase | TeskRegex::UnicodeClasses);
    return pattern;
}

const TeskRegex& NamePattern() {
    // The lookahead refuses two spaces in a row anywhere in the name. The classes list their
    // ranges explicitly, so no Unicode flag is needed.
    static const TeskRegex pattern(R"(^(?!.* {2})[ a-zA-Z0-9_\-\x{00A0}-\x{D7AF}]+$)");
    return pattern;
}

const TeskRegex& RoomPasswordPattern() {
    static const TeskRegex pattern(R"(^[a-zA-Z0-9_\-\x{00A0}-\x{D7AF}]+$)");
    return pattern;
}

const TeskRegex& UsernamePattern() {
    static const TeskRegex pattern(R"(^[a-zA-Z0-9_\-]+$)");
    return pattern;
}

bool IsContinuation(unsigned char c) {
    // Continuation bytes have the form 10xxxxxx, so 0xB8 is one and 0x41 is not.
    return (c & 0xC0) == 0x80;
}

// Decodes the code point starting at text[pos]; -1 when the sequence is malformed.
int32_t DecodeAt(std::string_view text, size_t pos, size_t& length) {
    // pos must lie inside the text; the callers make sure it is not empty.
    const auto lead = static_cast<unsigned char>(text[pos]);
    int32_t cp;
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        length = 1;
        return -1;
    }
    // A sequence cut off by the end of the text counts as malformed, and the loop below cannot
    // read past the end.
    if (pos + length > text.size()) {
        length = 1;
        return -1;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(c)) {
            length = 1;
            return -1;
        }
        // Each continuation byte adds six bits: E0 B8 81 starts at 0, becomes 0x38, then 0xE01,
        // the Thai letter U+0E01.
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

bool IsUnicodeWhiteSpace(int32_t cp) {
    // The -1 of a malformed sequence matches none of these, so trimming stops there. U+00A0 and
    // U+3000 are trimmed at the ends of a name although the name pattern allows them inside.
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

bool LengthIn(std::string_view text, size_t min, size_t max) {
    const size_t count = TeskValidate::CharCount(text);
    return count >= min && count <= max;
}

}  // namespace

size_t TeskValidate::CharCount(std::string_view text) {
    size_t count = 0;
    // Counts the bytes that start a character, so a three-byte Thai letter adds 1. The text is not
    // checked for valid UTF-8.
    for (const char c : text)
        if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
    return count;
}

std::string_view TeskValidate::TrimWhiteSpace(std::string_view text) {
    size_t length = 0;
    while (!text.empty() && IsUnicodeWhiteSpace(DecodeAt(text, 0, length))) text.remove_prefix(length);
    while (!text.empty()) {
        // Steps back over continuation bytes to the start of the last character, since UTF-8 can
        // only be decoded forward.
        size_t start = text.size() - 1;
        while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
        // The character must end exactly at the end of the text. For the bytes 20 80 the space
        // decodes with length 1, but 0 + 1 is not 2, so the stray byte stops the trimming.
        if (!IsUnicodeWhiteSpace(DecodeAt(text, start, length)) || start + length != text.size()) break;
        text.remove_suffix(length);
    }
    return text;
}

bool TeskValidate::ValidateEmail(std::string_view email) {
    // The length check runs first, so the pattern only sees short text.
    return LengthIn(email, 3, 64) && EmailPattern().IsMatch(email);
}

bool TeskValidate::ValidatePassword(std::string_view pw) {
    return LengthIn(pw, 4, 30);
}

int32_t TeskValidate::ValidateName(std::string_view name) {
    const std::string_view trimmed = TrimWhiteSpace(name);
    // Length and pattern apply to the trimmed view; the caller's own text keeps its outer white
    // space.
    if (!LengthIn(trimmed, 1, 16)) return NameTooLong;
    return NamePattern().IsMatch(trimmed) ? NameOk : NameInv;
}

bool TeskValidate::ValidateRoomPassword(std::string_view pw) {
    // The pattern needs at least one character, so an empty password has to be accepted before it.
    if (pw.empty()) return true;
    return LengthIn(pw, 1, 5) && RoomPasswordPattern().IsMatch(pw);
}

bool TeskValidate::ValidateUsername(std::string_view un) {
    return LengthIn(un, 1, 20) && UsernamePattern().IsMatch(un);
}
