/*
 * Steps through, builds and trims UTF-8 strings by code point, with the lead byte deciding how far
 * each step goes. Malformed input is not rejected: an unexpected byte counts as a character of its
 * own, so each step moves on by at least one byte and the loops end.
 */
#include "platform/ui/UiUtf8.h"

namespace platform {

size_t UiUtf8::SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes and leads from 0xF8 up land here.
    return 1;
}

char32_t UiUtf8::Next(std::string_view text, size_t& pos) {
    // The caller must ensure that pos is below text.size().
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = SequenceLength(lead);
    // A sequence cut off by the end of the text is read as its lead byte alone, so nothing past
    // the end is touched.
    if (pos + length > text.size()) length = 1;
    // The mask keeps the lead's payload bits: length 3 gives 0x0F, so E0 B8 81 goes 0x0, 0x38,
    // 0x0E01.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return c;
}

bool UiUtf8::IsCombiningMark(char32_t c) {
    // 0x0E32 and 0x0E33 lie outside the ranges and so start a cluster of their own.
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x0300 && c <= 0x036F);
}

void UiUtf8::NextCluster(std::string_view text, size_t& pos) {
    Next(text, pos);
    while (pos < text.size()) {
        // Reads ahead on a copy, so the first character that is not a mark stays unread.
        size_t after = pos;
        if (!IsCombiningMark(Next(text, after))) break;
        pos = after;
    }
}

void UiUtf8::Append(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t UiUtf8::CountCharacters(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count)
        pos += SequenceLength(static_cast<unsigned char>(text[pos]));
    return count;
}

std::string_view UiUtf8::Prefix(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t i = 0; i < count && pos < text.size(); ++i) {
        pos += SequenceLength(static_cast<unsigned char>(text[pos]));
    }
    // A cut-off last sequence can carry pos past the end.
    return text.substr(0, pos < text.size() ? pos : text.size());
}

bool UiUtf8::RemoveLast(std::string& text) {
    if (text.empty()) return false;
    // For "a" followed by E0 B8 81, pos goes back from 3 to 1; 1 + 3 matches the size of 4, so all
    // three bytes go.
    size_t pos = text.size() - 1;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
    // A run of stray continuation bytes without a lead loses just one byte.
    if (pos + SequenceLength(static_cast<unsigned char>(text[pos])) != text.size()) pos = text.size() - 1;
    text.erase(pos);
    return true;
}

}  // namespace platform
