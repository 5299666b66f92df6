/*
 * Pins the matching rules: a broken pattern throws on construction, text is matched as UTF-8
 * characters, and flags widen case and character classes.
 */
#include "framework/util/TeskRegex.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TeskRegex, BadPatternThrows) {
    EXPECT_THROW(TeskRegex("(unclosed"), std::invalid_argument);
}

TEST(TeskRegex, DollarMatchesOnlyAtTheEnd) {
    const TeskRegex pattern("^[a-z]+$");
    EXPECT_TRUE(pattern.IsMatch("abc"));
    // In many regex engines a dollar sign also matches before a final newline, which would accept
    // this text.
    EXPECT_FALSE(pattern.IsMatch("abc\n"));
    EXPECT_FALSE(pattern.IsMatch(""));
    EXPECT_FALSE(pattern.IsMatch(std::string_view()));
}

TEST(TeskRegex, FlagsAndUtf8) {
    EXPECT_FALSE(TeskRegex("^abc$").IsMatch("ABC"));
    EXPECT_TRUE(TeskRegex("^abc$", TeskRegex::IgnoreCase).IsMatch("ABC"));
    EXPECT_FALSE(TeskRegex("^\\w$").IsMatch("ก"));
    EXPECT_TRUE(TeskRegex("^\\w$", TeskRegex::UnicodeClasses).IsMatch("ก"));
    // One dot takes the whole character, although it is three bytes long.
    EXPECT_TRUE(TeskRegex("^.$").IsMatch("ก"));
    // Malformed UTF-8 never matches, even a pattern that accepts anything.
    EXPECT_FALSE(TeskRegex("^.*$").IsMatch("a\xC3"));
    EXPECT_FALSE(TeskRegex("^.*$").IsMatch("\xED\xA0\x80"));  // a lone surrogate
}

}  // namespace
