/*
 * Pins down the rules of WebSessions: a captcha survives a single check, right or wrong, a
 * session's new key voids the old key's captcha, and unused sessions expire. Time comes from a
 * TeskManualClock handed to the constructor, so hours pass through Advance and not by waiting.
 * Each test builds its own clock and table, so no state carries over.
 */
#include <gtest/gtest.h>

#include "server/web/WebSessions.h"

namespace {

constexpr int64_t kHour = TeskDateTime::TicksPerHour;

TEST(WebSessionsTest, ARightAnswerPassesOnceInAnyCase) {
    TeskManualClock clock;
    WebSessions sessions(clock);
    sessions.SetCaptcha("key", "AB3CD");
    EXPECT_EQ(sessions.PeekCaptcha("key"), "AB3CD");
    EXPECT_TRUE(sessions.CheckCaptcha("key", "ab3cd"));
    EXPECT_FALSE(sessions.CheckCaptcha("key", "AB3CD"));
}

TEST(WebSessionsTest, AWrongAnswerConsumesTheCaptcha) {
    TeskManualClock clock;
    WebSessions sessions(clock);
    sessions.SetCaptcha("key", "AB3CD");
    EXPECT_FALSE(sessions.CheckCaptcha("key", "AB3CE"));
    EXPECT_FALSE(sessions.CheckCaptcha("key", "AB3CD"));
    EXPECT_FALSE(sessions.PeekCaptcha("key"));
    // A key that never had a captcha must not match an empty answer.
    EXPECT_FALSE(sessions.CheckCaptcha("other", ""));
}

TEST(WebSessionsTest, ANewKeyDropsThePreviousKeysCaptcha) {
    TeskManualClock clock;
    WebSessions sessions(clock);
    sessions.Open("s");
    sessions.SetCurrentKey("s", "k1");
    sessions.SetCaptcha("k1", "AAAAA");
    sessions.SetCurrentKey("s", "k2");
    EXPECT_EQ(sessions.CurrentKey("s"), "k2");
    EXPECT_FALSE(sessions.CheckCaptcha("k1", "AAAAA"));
}

TEST(WebSessionsTest, IdleSessionsExpireAfterADay) {
    TeskManualClock clock;
    WebSessions sessions(clock);
    sessions.Open("s");
    clock.Advance(TeskTicks(23 * kHour));
    EXPECT_TRUE(sessions.Touch("s"));
    clock.Advance(TeskTicks(23 * kHour));
    EXPECT_TRUE(sessions.Touch("s")) << "use slides the expiry";
    // Exactly 24 hours after the last Touch already counts as expired, while the 23-hour steps
    // above stay within the limit.
    clock.Advance(TeskTicks(24 * kHour));
    EXPECT_FALSE(sessions.Touch("s"));
    EXPECT_FALSE(sessions.Touch("never"));
}

TEST(WebSessionsTest, TheTableStaysBounded) {
    TeskManualClock clock;
    WebSessions sessions(clock, 100);
    for (int i = 0; i < 1000; ++i) {
        // One tick between openings makes s0 strictly the oldest session and s999 the newest.
        clock.Advance(TeskTicks(1));
        sessions.Open("s" + std::to_string(i));
    }
    EXPECT_TRUE(sessions.Touch("s999"));
    EXPECT_FALSE(sessions.Touch("s0"));
}

}  // namespace
