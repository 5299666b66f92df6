/*
 * Pins the exact text and pulse values that the play panel helpers return, through plain static
 * calls with no engine or scene running.
 */
#include <gtest/gtest.h>

#include "play/panels/PlayPanelText.h"

namespace {

TEST(PlayPanelText, ClockReadsMinutesFromAMinuteUpAndSecondsBelow) {
    // 59999 gives "59", so parts of a second are dropped, not rounded; negatives read "0", and an
    // hour stays in minutes as "60:00".
    const std::pair<int64_t, const char*> cases[] = {
        {600000, "10:00"}, {60000, "1:00"}, {59999, "59"}, {61000, "1:01"}, {3599000, "59:59"},
        {1000, "1"},       {999, "0"},      {0, "0"},      {-5, "0"},       {3600000, "60:00"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(PlayPanelText::FormatClock(ms), text) << ms;
}

TEST(PlayPanelText, ChangesCarryTheirSign) {
    EXPECT_EQ(PlayPanelText::FormatChange("Points", 3), "Points +3");
    EXPECT_EQ(PlayPanelText::FormatChange("Points", -2), "Points -2");
    EXPECT_EQ(PlayPanelText::FormatChange("Points", 0), "Points +0");
    EXPECT_EQ(PlayPanelText::FormatChange("Coins", -5), "Coins -5");
    EXPECT_EQ(PlayPanelText::FormatCount(5, 8), "5/8");
}

TEST(PlayPanelText, TheTurnHighlightPulsesEveryTwoSeconds) {
    EXPECT_FLOAT_EQ(PlayPanelText::PingPong(0.0), 0.0f);
    EXPECT_FLOAT_EQ(PlayPanelText::PingPong(0.5), 0.5f);
    EXPECT_FLOAT_EQ(PlayPanelText::PingPong(1.0), 1.0f);
    EXPECT_FLOAT_EQ(PlayPanelText::PingPong(1.5), 0.5f);
    // 2.25 is 0.25 into the second cycle, so the value wraps after 2.0.
    EXPECT_FLOAT_EQ(PlayPanelText::PingPong(2.25), 0.25f);
}

}  // namespace
