/*
 * Tells whether a text contains one of a set of words, ignoring letter case and spacing. The
 * constructor reduces each word to a normal form once and stores it; IsRefused reduces the text in
 * the same way and searches it for each stored word. Both sides must go through Normalise, or
 * equal words would no longer compare equal.
 */
#include "framework/encoding/TeskRefusedWords.h"

#include <algorithm>

#include "framework/encoding/TeskUtf8.h"

namespace {

// Decodes well-formed UTF-8 (the caller has checked it).
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = width == 1   ? lead
                         : width == 2 ? lead & 0x1F
                         : width == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9. The index is not checked against the end, so this depends on Normalise testing
        // validity first.
        for (size_t k = 1; k < width; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(value);
        i += width;
    }
    return out;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Maps one code point to one code point for basic Latin, Greek and Cyrillic capitals; characters
// outside the ranges below come back unchanged.
char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // U+00D7 is the multiplication sign, which sits among the capitals but has no small form.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A alternates capital and small letter, with the
        // pairs shifted by one between U+0139 and U+0148 and from U+0179.
        const bool shifted = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        // In the shifted ranges the capitals are odd, elsewhere even: U+0141 becomes U+0142, and
        // U+0100 becomes U+0101.
        if (shifted ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000 || c == 0x200B;
}

}  // namespace

TeskRefusedWords::TeskRefusedWords(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        std::string normal = Normalise(word);
        // An empty string is found in every text, so keeping one would refuse everything. Words
        // that are blank or malformed end up empty and are dropped here.
        if (!normal.empty()) _words.push_back(std::move(normal));
    }
}

std::string TeskRefusedWords::Normalise(std::string_view text) {
    if (!TeskUtf8::IsValid(TeskUtf8::AsBytes(text))) return "";
    std::string out;
    for (char32_t c : Decode(text)) {
        // Spaces are removed, not collapsed, so "B a D" becomes "bad". Matches can therefore span
        // word boundaries: "club ad" also contains "bad".
        if (!IsSpace(c)) Encode(Fold(c), out);
    }
    return out;
}

bool TeskRefusedWords::IsRefused(std::string_view text) const {
    // Repairing first keeps the readable part of malformed text searchable; Normalise alone would
    // return an empty string, in which no stored word is found.
    const std::string normal = Normalise(TeskUtf8::Sanitize(text));
    return std::any_of(_words.begin(), _words.end(),
                       [&](const std::string& word) { return normal.find(word) != std::string::npos; });
}
