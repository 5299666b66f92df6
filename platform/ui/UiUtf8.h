#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Character-wise steps through UTF-8 text (texts are sanitised UTF-8; a
// stray byte counts as one character).
class UiUtf8 {
public:
    // Byte length of the sequence that starts with `lead`.
    static size_t SequenceLength(unsigned char lead);
    // The character at `pos`; moves `pos` past it.
    static char32_t Next(std::string_view text, size_t& pos);
    // Moves `pos` past the character there and the marks that sit on it
    // (Thai vowels above and below, tone marks, combining diacritics), so a
    // line is never cut between a letter and its marks.
    static void NextCluster(std::string_view text, size_t& pos);
    static bool IsCombiningMark(char32_t c);
    static void Append(std::string& text, char32_t c);
    static size_t CountCharacters(std::string_view text);
    // The first `count` characters.
    static std::string_view Prefix(std::string_view text, size_t count);
    // Removes the last character; false when the text was empty.
    static bool RemoveLast(std::string& text);
};

}  // namespace platform
