/*
 * Checks conversions between ticks of 100 ns, Unix seconds and calendar parts, then the Thai
 * calendar day, the text forms and the clocks. Tick 0 is the start of year 1, so times before 1970
 * are positive ticks but negative Unix seconds, and several tests look at that side. The Thai
 * functions take UTC and work with a day that begins at 17:00 UTC.
 */
#include "framework/util/TeskDateTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/util/TeskClock.h"
#include "support/CaseNames.h"

namespace {

using D = TeskDateTime;

TEST(TeskDateTimeTicks, EpochsMatchTheCalendar) {
    EXPECT_EQ(D::ToTick(D::FromParts(1970, 1, 1)), D::UnixEpochTick);
    EXPECT_EQ(D::ToTick(D::UnixEpoch), D::UnixEpochTick);
    EXPECT_EQ(D::ToTick(D::FromParts(1, 1, 1)), 0);
    // FromParts gives the start of the last second; 9,999,999 more ticks reach the last tick of
    // the year 9999.
    EXPECT_EQ(D::ToTick(D::FromParts(9999, 12, 31, 23, 59, 59)) + D::TicksPerSecond - 1, D::MaxTick);
    EXPECT_EQ(D::ToTick(D::FromParts(2020, 1, 1)), 637134336000000000);
}

TEST(TeskDateTimeTicks, UnixSecondsRoundTrip) {
    // The two largest values are the limits of the range: the first second of year 1 and the last
    // one of year 9999.
    for (int64_t s : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{1577836800}, int64_t{-62135596800},
                      int64_t{253402300799}}) {
        EXPECT_EQ(D::TickToUnixSec(D::UnixSecToTick(s)), s) << s;
    }
    EXPECT_EQ(D::UnixSecToTick(1577836800), D::ToTick(D::FromParts(2020, 1, 1)));
}

// Less than a second on either side of the epoch gives 0. 10,000,001 ticks before it gives -1,
// where rounding down would give -2.
TEST(TeskDateTimeTicks, UnixSecondsTruncateTowardZero) {
    EXPECT_EQ(D::TickToUnixSec(D::UnixEpochTick + 9'999'999), 0);
    EXPECT_EQ(D::TickToUnixSec(D::UnixEpochTick - 9'999'999), 0);
    EXPECT_EQ(D::TickToUnixSec(D::UnixEpochTick - 10'000'000), -1);
    EXPECT_EQ(D::TickToUnixSec(D::UnixEpochTick - 10'000'001), -1);
}

TEST(TeskDateTimeTicks, FromTickChecksTheRange) {
    EXPECT_EQ(D::ToTick(D::FromTick(0)), 0);
    EXPECT_EQ(D::ToTick(D::FromTick(D::MaxTick)), D::MaxTick);
    EXPECT_THROW(D::FromTick(-1), std::out_of_range);
    EXPECT_THROW(D::FromTick(D::MaxTick + 1), std::out_of_range);
    // The Try form answers with an empty value where FromTick throws.
    EXPECT_FALSE(D::TryFromTick(INT64_MIN).has_value());
    EXPECT_EQ(D::TryFromTick(D::UnixEpochTick), D::UnixEpoch);
}

TEST(TeskDateTimeTicks, MinuteToMillisec) {
    EXPECT_EQ(D::MinuteToMillisec(0), 0);
    EXPECT_EQ(D::MinuteToMillisec(5), 300000);
    EXPECT_EQ(D::MinuteToMillisec(-1), -60000);
}

// The two results differ in kind: thaiDay is the Thai date written as a midnight without a zone,
// nextMidnight is the real UTC moment at which that day ends.
struct ThaiCase {
    TeskUtcTime utc;
    TeskUtcTime thaiDay;
    TeskUtcTime nextMidnight;
};

class ThaiDayTest : public ::testing::TestWithParam<ThaiCase> {};

TEST_P(ThaiDayTest, DayAndNextMidnight) {
    const ThaiCase& c = GetParam();
    // Compared as text so that a failure shows readable times.
    EXPECT_EQ(D::FormatIso(D::ToThaiNoTimeDt(c.utc)), D::FormatIso(c.thaiDay)) << D::FormatIso(c.utc);
    EXPECT_EQ(D::FormatIso(D::GetThaiNextMidNightDt(c.utc)), D::FormatIso(c.nextMidnight))
        << D::FormatIso(c.utc);
}

// 16:59 UTC is 23:59 in Thailand and still the same day; 17:00 UTC is already 00:00 of the next,
// so its next midnight is a full day away.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThaiDayTest,
    ::testing::Values(
        ThaiCase{D::FromParts(2020, 1, 1, 16, 59), D::FromParts(2020, 1, 1), D::FromParts(2020, 1, 1, 17)},
        ThaiCase{D::FromParts(2020, 1, 1, 16, 59, 59, 999), D::FromParts(2020, 1, 1),
                 D::FromParts(2020, 1, 1, 17)},
        ThaiCase{D::FromParts(2020, 1, 1, 17, 0), D::FromParts(2020, 1, 2), D::FromParts(2020, 1, 2, 17)},
        ThaiCase{D::FromParts(2020, 1, 1, 0, 0), D::FromParts(2020, 1, 1), D::FromParts(2020, 1, 1, 17)},
        ThaiCase{D::FromParts(2020, 1, 1, 23, 59), D::FromParts(2020, 1, 2), D::FromParts(2020, 1, 2, 17)},
        ThaiCase{D::FromParts(2019, 12, 31, 18, 0), D::FromParts(2020, 1, 1), D::FromParts(2020, 1, 1, 17)},
        ThaiCase{D::FromParts(2020, 2, 28, 20, 0), D::FromParts(2020, 2, 29), D::FromParts(2020, 2, 29, 17)},
        // Before the Unix epoch days must still be counted downwards.
        ThaiCase{D::FromParts(1969, 12, 31, 16, 0), D::FromParts(1969, 12, 31),
                 D::FromParts(1969, 12, 31, 17)},
        ThaiCase{D::FromParts(1969, 12, 31, 17, 0), D::FromParts(1970, 1, 1), D::FromParts(1970, 1, 1, 17)}),
    LabelledBy([](const ThaiCase& c) { return D::FormatIso(c.utc); }));

TEST(TeskDateTimeThai, DiffCountsThaiCalendarDays) {
    const auto before = D::FromParts(2020, 1, 1, 16, 59);
    const auto after = D::FromParts(2020, 1, 1, 17, 0);
    EXPECT_EQ(D::CalcDiffThaiDay(after, before), 1);
    EXPECT_EQ(D::CalcDiffThaiDay(before, after), -1);
    // 17:00 on 31 December opens the Thai 1 January and 16:59 on 1 January is its last minute, so
    // the difference is 0 although the UTC dates differ.
    EXPECT_EQ(D::CalcDiffThaiDay(D::FromParts(2020, 1, 1, 16, 59), D::FromParts(2019, 12, 31, 17, 0)), 0);
    // 2020 is a leap year.
    EXPECT_EQ(D::CalcDiffThaiDay(D::FromParts(2021, 1, 1, 12), D::FromParts(2020, 1, 1, 12)), 366);
}

TEST(TeskDateTimeFormat, LogStampAndIso) {
    // Seven ticks are 700 ns: the log stamp cuts them off after the milliseconds, while the ISO
    // form has seven decimals and shows them as .0060007.
    const auto dt = D::FromParts(2020, 1, 2, 3, 4, 5, 6) + TeskTicks(7);
    EXPECT_EQ(D::FormatLogStamp(dt), "20/01/02\t03:04:05.006");
    EXPECT_EQ(D::FormatIso(dt), "2020-01-02T03:04:05.0060007Z");
    EXPECT_EQ(D::FormatLogStamp(D::FromParts(2009, 12, 31, 23, 59, 59, 999)), "09/12/31\t23:59:59.999");
}

TEST(TeskDateTimeNow, SystemClockIsNearNow) {
    const int64_t before = D::UtcNowTick();
    const int64_t now = TeskSystemClock::Instance().UtcNowTick();
    // Both readings may fall on the same tick, so equal is allowed.
    EXPECT_GE(now, before);
    EXPECT_GT(now, D::ToTick(D::FromParts(2024, 1, 1)));
}

TEST(TeskDateTimeNow, ManualClockMovesOnlyWhenTold) {
    TeskManualClock clock(D::FromParts(2020, 1, 1));
    EXPECT_EQ(clock.UtcNowTick(), 637134336000000000);
    EXPECT_EQ(clock.AppTimeMs(), 637134336000000000 / 10000);
    clock.Advance(std::chrono::milliseconds(40));
    // 40 ms at 10,000 ticks each make 400,000.
    EXPECT_EQ(clock.UtcNowTick(), 637134336000000000 + 400000);
    clock.Set(D::UnixEpoch);
    EXPECT_EQ(clock.UtcNowTick(), D::UnixEpochTick);
}

}  // namespace
