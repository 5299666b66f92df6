/*
 * Pins how floating-point and wide integer values become the integers shown or stored. Plain
 * conversion cuts the fraction toward zero, turns NaN and either infinity into 0, and stops finite
 * values at the limits of the target type. Points follow another rule: they round down, and a
 * change is the difference between two rounded totals, so the number shown matches the totals
 * beside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/util/TeskNetNumber.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

TEST(TeskNetNumber, ADoubleBecomesAnIntegerOnlyWhenItFits) {
    struct Case {
        double value;
        int32_t as32;
        int64_t as64;
    } cases[] = {
        {0.0, 0, 0},
        {12.9, 12, 12},
        {-12.9, -12, -12},
        {std::nan(""), 0, 0},
        {kInf, 0, 0},
        {-kInf, 0, 0},
        {3e9, kMax32, 3000000000},
        {-3e9, kMin32, -3000000000},
        {1e300, kMax32, kMax64},
        {-1e300, kMin32, kMin64},
        // 2^63 as a double is one past int64's maximum.
        {9223372036854775808.0, kMax32, kMax64},
        {2147483647.5, kMax32, 2147483647},
    };
    // Both widths start from the same value: 3e9 stops at kMax32 in 32 bits but passes through 64
    // bits as 3000000000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TeskNetNumber::ToInt<int32_t>(c.value), c.as32);
        EXPECT_EQ(TeskNetNumber::ToInt<int64_t>(c.value), c.as64);
    }
}

// A change that is not finite shows as 0, and NaN points count as 0. Results stop at the 32-bit
// limits, even where the two totals lie at opposite ends of the range.
TEST(TeskNetNumber, TheShownPointChangeIsTheChangeOfTheWholePoints) {
    struct Case {
        double points;
        double change;
        int64_t shown;
    } cases[] = {
        {1000.0, -20.0, -20},    {1000.4, 0.7, 1},  // 1000 -> 1001
        {1000.6, -0.7, -1},                         // 1000 -> 999
        {1000.0, 0.3, 0},        {1000.0, std::nan(""), 0}, {std::nan(""), 5.0, 5},  {1000.0, kInf, 0},
        {1000.0, 1e300, kMax32}, {1000.0, -1e300, kMin32},  {-1e300, 1e300, kMax32}, {1e300, -1e300, kMin32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " " << c.change);
        EXPECT_EQ(TeskNetNumber::ShownPointChange(c.points, c.change), c.shown);
    }
}

TEST(TeskNetNumber, PointsAndTimesAsShown) {
    EXPECT_EQ(TeskNetNumber::ShownPoints(1234.99), 1234);
    // Rounding down gives -1 here, where ToInt would cut -0.5 to 0.
    EXPECT_EQ(TeskNetNumber::ShownPoints(-0.5), -1);
    EXPECT_EQ(TeskNetNumber::ShownPoints(std::nan("")), 0);
    EXPECT_EQ(TeskNetNumber::ShownPoints(1e300), kMax64);
    EXPECT_EQ(TeskNetNumber::ShownRemainingMs(-1), 0);
    EXPECT_EQ(TeskNetNumber::ShownRemainingMs(59999), 59999);
    EXPECT_EQ(TeskNetNumber::Clamp<int32_t>(kMax64), kMax32);
    EXPECT_EQ(TeskNetNumber::Clamp<int32_t>(kMin64), kMin32);
    EXPECT_EQ(TeskNetNumber::Clamp<int32_t>(-5), -5);
}

}  // namespace
