/*
 * Drives a per-key counter with a hand-moved clock, so the end of a window is tested to the tick.
 * TryCount checks and counts in one step, while Allows only asks and Count only records, which
 * lets a caller count failures alone.
 */
#include <gtest/gtest.h>

#include "server/common/RateLimiter.h"

namespace {

constexpr int64_t kMinute = TeskDateTime::TicksPerMinute;

TEST(RateLimiterTest, RefusesAtTheLimitUntilTheWindowEnds) {
    TeskManualClock clock;
    RateLimiter limiter(clock, 3, kMinute);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.TryCount("a")) << i;
    EXPECT_FALSE(limiter.TryCount("a"));
    EXPECT_FALSE(limiter.Allows("a"));
    EXPECT_TRUE(limiter.TryCount("b"));
    clock.Advance(TeskTicks(kMinute - 1));
    EXPECT_FALSE(limiter.Allows("a"));
    // The window lasts exactly kMinute ticks: at kMinute - 1 the key is still refused, and this
    // one tick opens it.
    clock.Advance(TeskTicks(1));
    EXPECT_TRUE(limiter.Allows("a"));
    EXPECT_TRUE(limiter.TryCount("a"));
}

TEST(RateLimiterTest, CountingFailuresSeparatelyFromCheckingThem) {
    TeskManualClock clock;
    RateLimiter limiter(clock, 2, kMinute);
    EXPECT_TRUE(limiter.Allows("mail"));
    limiter.Count("mail");
    limiter.Count("mail");
    EXPECT_FALSE(limiter.Allows("mail"));
    limiter.Reset("mail");
    EXPECT_TRUE(limiter.Allows("mail"));
}

TEST(RateLimiterTest, ManyKeysInEndedWindowsAreDropped) {
    TeskManualClock clock;
    RateLimiter limiter(clock, 1, kMinute);
    // With a limit of 1 each of these keys is full, so the check of k1 at the end passes only
    // because its window is over.
    for (int i = 0; i < 5000; ++i) limiter.Count("k" + std::to_string(i));
    clock.Advance(TeskTicks(2 * kMinute));
    for (int i = 0; i < 5000; ++i) EXPECT_TRUE(limiter.TryCount("n" + std::to_string(i)));
    EXPECT_TRUE(limiter.Allows("k1"));
}

}  // namespace
