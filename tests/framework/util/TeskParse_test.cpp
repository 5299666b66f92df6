/*
 * Checks that text becomes a number only if all of it, apart from white space around it, is a
 * decimal number that fits the target type. Anything else gives nullopt, so a refused text can be
 * told apart from a real 0.
 */
#include "framework/util/TeskParse.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

TEST(TeskParse, Integers) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // Both 64-bit limits are paired with the value one step past them, which must be refused
    // instead of wrapping or stopping at the limit.
    for (const Case& c :
         {Case{"0", 0}, Case{"-0", 0}, Case{"+7", 7}, Case{" \t12\r\n", 12}, Case{"007", 7},
          Case{"9223372036854775807", std::numeric_limits<int64_t>::max()},
          Case{"-9223372036854775808", std::numeric_limits<int64_t>::min()},
          Case{"9223372036854775808", std::nullopt}, Case{"-9223372036854775809", std::nullopt},
          Case{"99999999999999999999999", std::nullopt}, Case{"", std::nullopt}, Case{"+", std::nullopt},
          Case{"-", std::nullopt}, Case{"+-1", std::nullopt}, Case{"0x10", std::nullopt},
          Case{"1e3", std::nullopt}, Case{"1 2", std::nullopt}, Case{"1.0", std::nullopt}}) {
        EXPECT_EQ(TeskParse::ToInt64(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(TeskParse::ToInt32("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TeskParse::ToInt32("2147483648"), std::nullopt);
    EXPECT_EQ(TeskParse::ToUInt32("4294967295"), 4294967295u);
    // A minus sign must not wrap round to 4294967295.
    EXPECT_EQ(TeskParse::ToUInt32("-1"), std::nullopt);
}

TEST(TeskParse, Reals) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    for (const Case& c :
         {Case{"1.5", 1.5}, Case{"-2.25", -2.25}, Case{"+3", 3.0}, Case{" 1e-2 ", 0.01}, Case{".5", 0.5},
          Case{"1,5", std::nullopt}, Case{"", std::nullopt}, Case{"--1", std::nullopt},
          Case{"+-1", std::nullopt}, Case{"1.5x", std::nullopt}, Case{"1e999", std::nullopt}}) {
        // The comparison is exact, so " 1e-2 " has to give the same double as the literal 0.01.
        EXPECT_EQ(TeskParse::ToDouble(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(TeskParse::ToFloat("0.1"), 0.1f);
}

}  // namespace
