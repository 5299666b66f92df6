// The quick match's compatibility rules, the terms two requests agree on,
// and room names cut by code points.
#include <gtest/gtest.h>

#include "server/master/lobby/MatchRules.h"

namespace {

using S = ThaiChessPlaySide;

// Channel 0, minutes 0, limit 0, side None and rating None each leave that term open, so a case
// spells out just the terms it is about.
FindInfo Find(int32_t channel, S side, int32_t minutes, int32_t limit = 0,
              RatingType rating = RatingType::None) {
    FindInfo find;
    find._channelId = channel;
    find._playSide = side;
    find._thinkTimeMinute = minutes;
    find._limitDiffPoint = limit;
    find._ratingType = rating;
    return find;
}

TEST(MatchRules, Compatibility) {
    struct Case {
        const char* what;
        FindInfo a;
        double pointsA;
        FindInfo b;
        double pointsB;
        bool compatible;
    };
    // A limit is inclusive: 100 around 1000 points accepts 1100 and refuses 1100.5. Each request's
    // own limit counts, so in "other's limit exceeded" the first request sets none, but the second
    // one's 50 is less than the difference of 100 and the pair is refused.
    const Case cases[] = {
        {"all open", Find(0, S::None, 0), 1000, Find(0, S::None, 0), 1000, true},
        {"equal channel", Find(2, S::None, 0), 1000, Find(2, S::None, 0), 1000, true},
        {"one channel open", Find(0, S::None, 0), 1000, Find(3, S::None, 0), 1000, true},
        {"channels differ", Find(1, S::None, 0), 1000, Find(2, S::None, 0), 1000, false},
        {"complementary sides", Find(0, S::Player1, 0), 1000, Find(0, S::Player2, 0), 1000, true},
        {"one side open", Find(0, S::None, 0), 1000, Find(0, S::Player2, 0), 1000, true},
        {"same side", Find(0, S::Player2, 0), 1000, Find(0, S::Player2, 0), 1000, false},
        {"think times differ", Find(0, S::None, 5), 1000, Find(0, S::None, 3), 1000, false},
        {"one think time open", Find(0, S::None, 0), 1000, Find(0, S::None, 3), 1000, true},
        {"limit exactly met", Find(0, S::None, 0, 100), 1000, Find(0, S::None, 0), 1100, true},
        {"limit exceeded", Find(0, S::None, 0, 100), 1000, Find(0, S::None, 0), 1100.5, false},
        {"other's limit exceeded", Find(0, S::None, 0), 900, Find(0, S::None, 0, 50), 1000, false},
        {"rating differs", Find(0, S::None, 0, 0, RatingType::Rate), 1000,
         Find(0, S::None, 0, 0, RatingType::NoRate), 1000, false},
        {"one rating open", Find(0, S::None, 0, 0, RatingType::NoRate), 1000, Find(0, S::None, 0), 1000,
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchRules::Compatible({c.a, c.pointsA}, {c.b, c.pointsB}), c.compatible) << c.what;
        // The answer must not depend on which request is passed first, so one-sided cases also run
        // with the open or limiting request in the other place.
        EXPECT_EQ(MatchRules::Compatible({c.b, c.pointsB}, {c.a, c.pointsA}), c.compatible)
            << c.what << " (swapped)";
    }
}

TEST(MatchRules, AgreedTerms) {
    auto open = MatchRules::Agree(Find(0, S::None, 0), Find(0, S::None, 0));
    EXPECT_EQ(open.channel, 1);
    EXPECT_EQ(open.thinkMinutes, 10);
    EXPECT_FALSE(open.isNoRate);
    EXPECT_EQ(open.sideA, S::None);
    EXPECT_EQ(open.sideB, S::None);

    // A fixed term wins over an open one: channel 3 over 0, 20 minutes over 0. B's Player1 puts A
    // on Player2. Compatible refuses Rate against NoRate, but Agree still gives an answer for that
    // pair, and it is NoRate.
    auto terms = MatchRules::Agree(Find(0, S::None, 0, 0, RatingType::Rate),
                                   Find(3, S::Player1, 20, 0, RatingType::NoRate));
    EXPECT_EQ(terms.channel, 3);
    EXPECT_EQ(terms.thinkMinutes, 20);
    EXPECT_TRUE(terms.isNoRate);
    EXPECT_EQ(terms.sideA, S::Player2);
    EXPECT_EQ(terms.sideB, S::Player1);
}

TEST(MatchRules, NamesAreCutByCodePointsKeepingMarksWithTheirLetters) {
    struct Case {
        const char* what;
        std::string text;
        std::string cut;
    };
    // The limit is 10 code points, and the result may be shorter. "abcdeสวัสดี" has 11; the first
    // 10 end in ด, whose mark was cut off, so ด goes too and 9 remain. A text of marks alone has
    // no letter to keep and ends up empty. The expected text with the replacement character is
    // split in two literals because "\xBDcd" would be read as one hex escape.
    const Case cases[] = {
        {"short", "Room", "Room"},
        {"twelve letters", "abcdefghijkl", "abcdefghij"},
        {"exactly ten", "abcdefghij", "abcdefghij"},
        // สวัสดี: ส ว ั ส ด ี; a cut after ด would leave it without its ี.
        {"mark after the cut", "abcdeสวัสดี", "abcdeสวัส"},
        // น้ำ = น ้ ำ: the tone mark belongs with น.
        {"tone mark after the cut", "abcdefghiน้ำ", "abcdefghi"},
        // เ comes before ก: never left without it.
        {"leading vowel at the end", "abcdefghiเก", "abcdefghi"},
        {"thai fitting", "สวัสดีครับ", "สวัสดีครับ"},
        {"malformed bytes replaced", std::string("ab\xff") + "cd",
         "ab\xEF\xBF\xBD"
         "cd"},
        {"only marks", "\u0E49\u0E49\u0E49\u0E49\u0E49\u0E49\u0E49\u0E49\u0E49\u0E49\u0E49", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchRules::CutName(c.text, 10), c.cut) << c.what;
}

}  // namespace
