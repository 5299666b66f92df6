#pragma once

#include <string>
#include <string_view>
#include <vector>

// A list of refused words and the test whether a text holds one of them.
// Words and texts are compared with every space removed and case-folded
// (simple folding of the Latin, Greek and Cyrillic letters; Thai has no
// case), so a word spelled with spaces between its letters, or in capitals,
// is still found. A word that is empty once its spaces are gone matches
// nothing. The client's chat and the host's chat filter share it.
class TeskRefusedWords {
public:
    TeskRefusedWords() = default;
    explicit TeskRefusedWords(const std::vector<std::string>& words);

    // Whether the text, spaces removed and folded, contains a refused word.
    // A text that is not valid UTF-8 is compared as sanitized.
    bool IsRefused(std::string_view text) const;
    size_t WordCount() const { return _words.size(); }

    // The text without spaces, case-folded; "" when it is not valid UTF-8.
    static std::string Normalise(std::string_view text);

private:
    std::vector<std::string> _words;
};
