#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// A compiled PCRE2 pattern over UTF-8 text. Immutable once built, so one
// instance may be matched from several threads at once.
class TeskRegex {
public:
    enum Flags : uint32_t {
        None = 0,
        IgnoreCase = 1,
        // \w, \d and friends follow Unicode properties instead of ASCII.
        UnicodeClasses = 2,
    };

    // Throws std::invalid_argument when the pattern does not compile.
    explicit TeskRegex(std::string_view pattern, uint32_t flags = None);
    ~TeskRegex();
    TeskRegex(TeskRegex&&) noexcept;
    TeskRegex& operator=(TeskRegex&&) noexcept;

    // Whether the pattern matches `text` (anchors are the pattern's own; "$"
    // matches only at the very end). Text that is not valid UTF-8 never matches.
    bool IsMatch(std::string_view text) const;

private:
    struct Code;
    std::unique_ptr<Code> _code;
};
