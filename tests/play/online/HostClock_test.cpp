/*
 * Pins down the arithmetic that turns a host's time samples into an estimate of its clock. A
 * sample is first held against the local time, and only a plausible one sets the delay, local
 * minus server; the server's time is then the local time less that delay. The remaining time is
 * worked out apart from this, by a static call that takes its times as arguments.
 */
#include <gtest/gtest.h>

#include <limits>

#include "play/online/HostClock.h"
#include "play/online/HostMessages.h"

namespace {

constexpr int64_t kNow = 63900000000000;
constexpr int64_t kDay = HostClock::MAX_OFFSET_MS;

TEST(HostClock, EverySampleReplacesTheDelay) {
    HostClock clock;
    clock.CalcDelayTime(kNow - 250, kNow);
    EXPECT_EQ(clock.GetDelayTime(), 250);
    EXPECT_EQ(clock.GetServerTime(kNow + 1000), kNow + 750);
    clock.CalcDelayTime(kNow + 100, kNow);
    EXPECT_EQ(clock.GetDelayTime(), -100);
}

TEST(HostClock, AServerTimeMoreThanADayOffIsMalformedAndKeepsTheEstimate) {
    struct Case {
        const char* name;
        int64_t serverMs;
        bool isPlausible;
    } cases[] = {
        {"a day behind", kNow - kDay, true},
        {"a day ahead", kNow + kDay, true},
        {"a day and a millisecond behind", kNow - kDay - 1, false},
        {"a day and a millisecond ahead", kNow + kDay + 1, false},
        {"zero", 0, false},
        {"the lowest time", std::numeric_limits<int64_t>::min(), false},
        {"the highest time", std::numeric_limits<int64_t>::max(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostClock clock;
        // A first delay of 40 gives the refused samples an estimate to leave untouched.
        clock.CalcDelayTime(kNow - 40, kNow);
        EXPECT_EQ(HostClock::IsPlausible(c.serverMs, kNow), c.isPlausible);
        if (c.isPlausible) {
            EXPECT_NO_THROW(clock.CalcDelayTime(c.serverMs, kNow));
            EXPECT_EQ(clock.GetServerTime(kNow), c.serverMs);
        } else {
            EXPECT_THROW(clock.CalcDelayTime(c.serverMs, kNow), HostMessageError);
            EXPECT_EQ(clock.GetDelayTime(), 40);
        }
    }
}

TEST(HostClock, TheRemainingTimeIsSixtyFourBit) {
    // 60000 allowed less 20000 elapsed leaves 40000. Past the limit the result is not clamped:
    // 1000 less 3000 is -2000.
    EXPECT_EQ(HostClock::Remaining(60000, kNow - 20000, kNow), 40000);
    EXPECT_EQ(HostClock::Remaining(1000, kNow - 3000, kNow), -2000);
    // Times that would overflow a subtraction give no time left, not garbage.
    EXPECT_EQ(HostClock::Remaining(60000, std::numeric_limits<int64_t>::min(), kNow), 0);
    EXPECT_EQ(HostClock::Remaining(std::numeric_limits<int64_t>::min(), kNow - 5, kNow), 0);
    // 600 minutes (a long game) stay exact.
    EXPECT_EQ(HostClock::Remaining(600LL * 60000, kNow, kNow + 1), 35999999);
}

}  // namespace
