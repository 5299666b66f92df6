/*
 * Checks how three-part versions are parsed, printed and ordered. Text without exactly three parts
 * gives 0.0.0, while one bad part among three becomes 0 and leaves the others as they are.
 */
#include "framework/util/TeskVersion.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ParseCase {
    const char* text;
    TeskVersion expected;
};

class VersionParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(VersionParseTest, Parses) {
    const ParseCase& c = GetParam();
    // Both sides are compared as text, so a failure prints the two versions in readable form.
    EXPECT_EQ(TeskVersion::ParseFromStr(c.text).ConvertToStr(), c.expected.ConvertToStr()) << c.text;
}

// Parts are trimmed and may carry a sign, so " 2 . 3 .-4" gives 2.3.-4. A part too large for 32
// bits becomes 0, as "x" does.
INSTANTIATE_TEST_SUITE_P(Cases, VersionParseTest,
                         ::testing::Values(ParseCase{"1.1.10", {1, 1, 10}}, ParseCase{"1.2", {}},
                                           ParseCase{"1.x.3", {1, 0, 3}}, ParseCase{"1.2.3.4", {}},
                                           ParseCase{"", {}}, ParseCase{"..", {}}, ParseCase{"7", {}},
                                           ParseCase{" 2 . 3 .-4", {2, 3, -4}},
                                           ParseCase{"1.99999999999.2", {1, 0, 2}}),
                         LabelledBy([](const ParseCase& c) { return std::string(c.text); }));

TEST(TeskVersion, ConvertToStr) {
    EXPECT_EQ(TeskVersion(1, 1, 10).ConvertToStr(), "1.1.10");
    EXPECT_EQ(TeskVersion().ConvertToStr(), "0.0.0");
}

TEST(TeskVersion, CompareToUsesFirstDifferingComponent) {
    EXPECT_LT(TeskVersion(1, 2, 0).CompareTo(TeskVersion(1, 10, 0)), 0);
    // The result is the difference of the first unequal parts, here 10 - 2 = 8, and not just a
    // sign. Comparing as text would put 10 before 2.
    EXPECT_EQ(TeskVersion(1, 10, 0).CompareTo(TeskVersion(1, 2, 0)), 8);
    EXPECT_EQ(TeskVersion(2, 0, 0).CompareTo(TeskVersion(1, 9, 9)), 1);
    EXPECT_EQ(TeskVersion(1, 1, 9).CompareTo(TeskVersion(1, 1, 10)), -1);
    EXPECT_EQ(TeskVersion(1, 1, 10).CompareTo(TeskVersion::ParseFromStr("1.1.10")), 0);
}

TEST(TeskVersion, CompareToKeepsTheSignAtExtremes) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    // A plain 32-bit subtraction of 1 from the minimum would overflow, so the sign has to be found
    // without it.
    EXPECT_LT(TeskVersion(lo, 0, 0).CompareTo(TeskVersion(1, 0, 0)), 0);
    EXPECT_GT(TeskVersion(hi, 0, 0).CompareTo(TeskVersion(-1, 0, 0)), 0);
}

}  // namespace
