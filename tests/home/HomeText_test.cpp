// The main panel's texts: the down-time banner, the gain notice, the player
// lines, the cooldown and the server message.
#include "home/main/HomeText.h"

#include <gtest/gtest.h>

namespace {

// Drives HomeText with fixed values and compares the finished strings. Its text lookup wraps an id
// in angle brackets, so an expected string shows which id was asked for and where its text lands,
// with no language table involved. Banner, gain and cooldown run through case tables, while the
// player lines and the server message are checked directly.
std::string Tr(const std::string& sid) {
    return "<" + sid + ">";
}

TEST(HomeTextTest, DownTimeBanner) {
    struct Case {
        int64_t seconds;
        const char* text;  // nullptr: under a minute
    };
    // The largest unit that fits is used and its count is cut, not rounded: 172799 is one second
    // short of two days and gives 1 day. A count of 1 takes the singular id.
    const Case cases[] = {
        {90000, "<SID_SRV_DOWN_IN> 1 <SID_DAY>"},
        {172799, "<SID_SRV_DOWN_IN> 1 <SID_DAY>"},
        {172800, "<SID_SRV_DOWN_IN> 2 <SID_DAYS>"},
        {86399, "<SID_SRV_DOWN_IN> 23 <SID_HOURS>"},
        {7300, "<SID_SRV_DOWN_IN> 2 <SID_HOURS>"},
        {3600, "<SID_SRV_DOWN_IN> 1 <SID_HOUR>"},
        {7199, "<SID_SRV_DOWN_IN> 1 <SID_HOUR>"},
        {119, "<SID_SRV_DOWN_IN> 1 <SID_MINUTE>"},
        {120, "<SID_SRV_DOWN_IN> 2 <SID_MINUTES>"},
        {60, "<SID_SRV_DOWN_IN> 1 <SID_MINUTE>"},
        {59, nullptr},
        {0, nullptr},
        {-30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const auto text = HomeText::DownTimeText(c.seconds, Tr);
        if (!c.text) {
            EXPECT_FALSE(text);
        } else {
            // Must stop the test here, because the next line dereferences the optional.
            ASSERT_TRUE(text);
            EXPECT_EQ(*text, c.text);
        }
    }
}

TEST(HomeTextTest, OnlyIncreasesAreAnnounced) {
    struct Case {
        Currency before, after;
        const char* text;
    };
    // Each currency is judged alone: coins falling from 100 to 40 do not hide gems rising from 5
    // to 9.
    const Case cases[] = {
        {{100, 5}, {150, 5}, "<SID_COIN> +50"},
        {{100, 5}, {100, 7}, "<SID_GEM> +2"},
        {{100, 5}, {150, 7}, "<SID_COIN> +50\r\n<SID_GEM> +2"},
        {{100, 5}, {40, 5}, ""},
        {{100, 5}, {40, 9}, "<SID_GEM> +4"},
        {{100, 5}, {100, 5}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HomeText::GainText(c.before, c.after, Tr), c.text);
}

TEST(HomeTextTest, PlayerLinesAndCooldown) {
    ChaStats stats;
    stats._win = 10;
    stats._lose = 5;
    stats._draw = 2;
    stats._leave = 3;
    // The fraction shows that points are cut; rounding would give 1235.
    stats._point = 1234.9;
    EXPECT_EQ(HomeText::PointLine(stats, Tr), "<SID_POINT>: 1234");
    // 17 is 10 wins, 5 losses and 2 draws; the 3 leaves stay out.
    EXPECT_EQ(HomeText::PlayLine(stats, Tr), "<SID_PLAY>: 17");
    EXPECT_EQ(HomeText::LeaveLine(stats, Tr), "<SID_LEAVE>: 3");

    // Seconds are padded only after a minute part, and negative time reads as 0.
    const std::pair<int64_t, const char*> cooldowns[] = {{125, "2:05"}, {60, "1:00"}, {59, "59"},
                                                         {1, "1"},      {0, "0"},     {-5, "0"}};
    for (const auto& [seconds, text] : cooldowns) EXPECT_EQ(HomeText::CooldownText(seconds), text) << seconds;
}

TEST(HomeTextTest, ServerMessageInTheLanguageInUse) {
    const JsonNode message = JsonNode::parse(R"({"en":"Maintenance tonight","th":"ปิดปรับปรุงคืนนี้","de":""})");
    EXPECT_EQ(HomeText::ServerMessage(message, "en"), "Maintenance tonight");
    EXPECT_EQ(HomeText::ServerMessage(message, "th"), "ปิดปรับปรุงคืนนี้");
    EXPECT_EQ(HomeText::ServerMessage(message, "de"), "");
    EXPECT_EQ(HomeText::ServerMessage(message, "fr"), "");
    EXPECT_EQ(HomeText::ServerMessage(JsonNode::parse("[1]"), "en"), "");
    EXPECT_EQ(HomeText::ServerMessage(std::nullopt, "en"), "");
}

}  // namespace
