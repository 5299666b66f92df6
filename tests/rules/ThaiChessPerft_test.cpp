/*
 * Checks perft from the starting position in three ways: totals against a table, the game's state
 * before and after a count, and the per-move split against the total. Each test builds its own
 * FenGame and counts on that game's board, so no test depends on another.
 */
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "framework/json/TeskJson.h"
#include "rules/ThaiChessPerft.h"

namespace {

// Depth 5 takes a few seconds in an optimised build; sanitizer and debug
// builds stop at depth 4.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr int kDeepestDepth = 5;
#else
constexpr int kDeepestDepth = 4;
#endif

TEST(ThaiChessPerftTest, StartingPositionCountsMatchTheKnownValues) {
    // Indexed by depth: depth 0 counts the position itself as 1, and the last entry is reached
    // where kDeepestDepth is 5.
    const uint64_t expected[] = {1, 23, 529, 12012, 273026, 6223994};
    FenGame game;
    ThaiChessPerft perft(game.ctrl._board);
    for (int depth = 0; depth <= kDeepestDepth; ++depth) {
        EXPECT_EQ(perft.Count(ThaiChessPlaySide::Player1, depth), expected[depth]) << "depth " << depth;
    }
}

TEST(ThaiChessPerftTest, LeavesTheBoardAsItFoundIt) {
    FenGame game;
    const std::string before = game.Legal();
    const JsonNode saved = game.ctrl.Save();
    ThaiChessPerft perft(game.ctrl._board);
    ASSERT_TRUE(perft.Count(ThaiChessPlaySide::Player1, 3).has_value());
    EXPECT_EQ(game.ctrl.Save(), saved);
    EXPECT_EQ(game.Legal(), before);
}

TEST(ThaiChessPerftTest, DivideSumsToTheCount) {
    FenGame game;
    ThaiChessPerft perft(game.ctrl._board);
    const auto divide = perft.Divide(ThaiChessPlaySide::Player1, 3);
    ASSERT_TRUE(divide.has_value());
    // One entry per first move, so the size is the depth 1 count.
    ASSERT_EQ(divide->size(), 23u);
    uint64_t sum = 0;
    for (const auto& [move, count] : *divide) sum += count;
    EXPECT_EQ(sum, 12012u);
}

}  // namespace
