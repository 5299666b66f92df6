#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/encoding/TeskRefusedWords.h"

// The host's chat rules: a message is valid UTF-8 of 1–120 code points and
// holds no refused word. Words and messages are compared with every space
// removed and case-folded (simple folding of the Latin, Greek and Cyrillic
// letters; Thai has no case), so a word spelled with spaces between its
// letters is still found. Empty words match nothing.
class ChatFilter {
public:
    static constexpr size_t MAX_CODE_POINTS = 120;

    ChatFilter() = default;
    explicit ChatFilter(const std::vector<std::string>& refusedWords);

    bool IsAllowed(std::string_view text) const;

    // The text without spaces, case-folded; "" when it is not valid UTF-8.
    static std::string Normalise(std::string_view text);
    // Code points of valid UTF-8, or -1.
    static int64_t CodePoints(std::string_view text);

private:
    TeskRefusedWords _words;
};

// A member's chat allowance: one message a second with a burst of five.
class ChatBucket {
public:
    bool Take(int64_t nowMs);

private:
    double _tokens = 5.0;
    int64_t _lastMs = INT64_MIN;
};
