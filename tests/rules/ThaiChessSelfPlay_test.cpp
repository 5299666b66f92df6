/*
 * Plays short series of self-play games and compares how they ended. PlaySeries reduces each
 * result to an Outcome, and the tests vary the seed or the move limit to see what changes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/ThaiChessSelfPlay.h"

namespace {

struct Outcome {
    ThaiChessEnd end;
    ThaiChessPlaySide winner;
    int32_t moves;
    bool finished;
    bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> PlaySeries(uint64_t seed, int32_t maxMoves, int games) {
    // Seeded once for the series, not once per game, so game order matters.
    ThaiChessSelfPlay selfPlay(seed, maxMoves);
    std::vector<Outcome> outcomes;
    for (int i = 0; i < games; ++i) {
        const auto result = selfPlay.PlayGame();
        outcomes.push_back({result._end, result._winPlaySide, result._moveCount, result._isFinished});
    }
    return outcomes;
}

TEST(ThaiChessSelfPlayTest, SameSeedSameSeries) {
    const auto first = PlaySeries(7, 2000, 5);
    EXPECT_EQ(PlaySeries(7, 2000, 5), first);
    // One differing outcome among the five games is enough here.
    EXPECT_NE(PlaySeries(8, 2000, 5), first);
    for (const Outcome& outcome : first) {
        EXPECT_TRUE(outcome.finished);
        EXPECT_NE(outcome.end, ThaiChessEnd::None);
        EXPECT_NE(outcome.end, ThaiChessEnd::Error);
        EXPECT_GT(outcome.moves, 0);
    }
}

TEST(ThaiChessSelfPlayTest, MoveLimitLeavesGamesUnfinished) {
    for (const Outcome& outcome : PlaySeries(1, 10, 3)) {
        EXPECT_FALSE(outcome.finished);
        EXPECT_EQ(outcome.end, ThaiChessEnd::None);
        EXPECT_EQ(outcome.moves, 10);
    }
    // A limit of 0 still returns a result, with no move made.
    const auto none = PlaySeries(1, 0, 1);
    EXPECT_EQ(none[0].moves, 0);
    EXPECT_FALSE(none[0].finished);
}

}  // namespace
