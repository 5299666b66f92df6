// The words of "go" and the time a move may take.
#include <gtest/gtest.h>

#include "rules/search/SearchLimits.h"

namespace {

using search::SearchLimits;

// All the words stand in one line, so each must take its own number and leave the next word alone;
// ponder takes none.
TEST(SearchLimitsTest, ReadsTheGoWords) {
    std::string error;
    const auto limits = search::ParseGoCommand(
        "wtime 60000 btime 50000 winc 500 binc 400 movestogo 12 depth 7 nodes 12345 movetime 250 ponder",
        error);
    ASSERT_TRUE(limits.has_value()) << error;
    EXPECT_EQ(limits->timeMs[search::White], 60000);
    EXPECT_EQ(limits->timeMs[search::Black], 50000);
    EXPECT_EQ(limits->incrementMs[search::White], 500);
    EXPECT_EQ(limits->incrementMs[search::Black], 400);
    EXPECT_EQ(limits->movesToGo, 12);
    EXPECT_EQ(limits->depth, 7);
    EXPECT_EQ(limits->nodes, 12345u);
    EXPECT_EQ(limits->moveTimeMs, 250);
    EXPECT_TRUE(limits->ponder);
    EXPECT_FALSE(limits->infinite);
    EXPECT_FALSE(limits->perftDepth.has_value());

    // perftDepth is optional, so a requested depth of 0 stays distinct from no perft at all.
    const auto perft = search::ParseGoCommand("perft 0", error);
    ASSERT_TRUE(perft.has_value());
    EXPECT_EQ(perft->perftDepth, 0);
    EXPECT_TRUE(search::ParseGoCommand("infinite searchmoves e3e4", error)->infinite);

    // A missing, non-numeric, negative, fractional or too large value is refused with the same
    // message.
    for (const char* refused :
         {"depth", "depth x", "depth -3", "movetime 1.5", "nodes 99999999999999", "wtime"}) {
        EXPECT_FALSE(search::ParseGoCommand(refused, error).has_value()) << refused;
        EXPECT_NE(error.find("needs a number"), std::string::npos) << refused;
    }
}

TEST(SearchLimitsTest, MoveTimeBudgetStaysWithinTheClock) {
    struct Case {
        const char* go;
        search::Color side;
        int64_t budget;
    };
    // Worked through: 60000 / 30 is 2000, and 1000 / 30 rounds down to 33. An increment of 1000
    // adds 750, giving 2750. With 4 moves to go, 10000 / 5 is 2000. A clock of 100 caps the budget
    // at 50 despite the large increment. Since 0 means no time limit, an empty clock must give 1,
    // not 0.
    const Case cases[] = {
        {"movetime 300 wtime 100", search::White, 300},   // movetime wins
        {"depth 5", search::White, 0},                    // no time limit
        {"wtime 60000 btime 1000", search::White, 2000},  // a thirtieth
        {"wtime 60000 btime 1000", search::Black, 33},
        {"wtime 60000 winc 1000", search::White, 2750},    // plus most of the increment
        {"wtime 10000 movestogo 4", search::White, 2000},  // the moves to go, plus one
        {"wtime 100 winc 5000", search::White, 50},        // never more than the clock less a margin
        {"wtime 0 winc 200", search::White, 1},            // flagging soon: answer at once
    };
    for (const Case& testCase : cases) {
        std::string error;
        const auto limits = search::ParseGoCommand(testCase.go, error);
        ASSERT_TRUE(limits.has_value()) << testCase.go;
        EXPECT_EQ(search::MoveTimeBudgetMs(*limits, testCase.side), testCase.budget) << testCase.go;
    }
}

}  // namespace
