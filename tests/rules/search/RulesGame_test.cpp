// The game keeper behind UCI and the match judge: positions with moves, all
// or nothing, and the counts it starts for engines that cannot ask.
#include <gtest/gtest.h>

#include "rules/search/RulesGame.h"

namespace {

using search::RulesGame;

// Set is called without moves, so a count found afterwards was started by Set itself. Where a row
// expects a count, it belongs to the side to move; the other rows expect no type, no side and
// zeros.
TEST(RulesGameTest, CountsAreStartedForTheSideThatWantsTheDraw) {
    struct Case {
        const char* name;
        const char* fen;
        CountingType type;
        ThaiChessPlaySide side;
        int32_t limit;
        int32_t number;
    };
    // The two kinds of count start differently. The first row has four pieces on the board and its
    // piece count begins at 5, one more; the board counts begin at 1 and have a limit of 64.
    const Case cases[] = {
        {"lone King to move: piece counting", "7k/8/8/8/8/8/8/R2K3R b - - 0 1", CountingType::Piece,
         ThaiChessPlaySide::Player2, 8, 5},
        {"stronger side to move, lone King: none yet", "7k/8/8/8/8/8/8/R2K2R1 w - - 0 1", CountingType::None,
         ThaiChessPlaySide::None, 0, 0},
        {"no pawns, weaker side to move: board counting", "r3k3/2n5/8/8/8/8/8/R2K4 w - - 0 1",
         CountingType::Board, ThaiChessPlaySide::Player1, 64, 1},
        {"no pawns, stronger side to move: none", "r3k3/2n5/8/8/8/8/8/R2K4 b - - 0 1", CountingType::None,
         ThaiChessPlaySide::None, 0, 0},
        {"no pawns, equal material: the side to move", "r3k3/8/8/8/8/8/8/R2K4 b - - 0 1", CountingType::Board,
         ThaiChessPlaySide::Player2, 64, 1},
        {"a pawn left: no board counting", "r3k3/2n5/8/8/8/P7/8/R2K4 w - - 0 1", CountingType::None,
         ThaiChessPlaySide::None, 0, 0},
        {"promoted pawns count as queens", "4k3/8/8/8/8/8/1m~6/3K1S2 b - - 0 1", CountingType::Board,
         ThaiChessPlaySide::Player2, 64, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RulesGame game;
        std::string error;
        ASSERT_TRUE(game.Set(testCase.fen, {}, error)) << error;
        const ChessGameData& data = game.Ctrl()._data;
        EXPECT_EQ(data._countingType, testCase.type);
        EXPECT_EQ(data._countingPlaySide, testCase.side);
        EXPECT_EQ(data._countingCount, testCase.limit);
        EXPECT_EQ(data._countingNum, testCase.number);
        // The fast position sees the same count.
        EXPECT_EQ(game.FastPosition().CountingState().type, testCase.type);
        EXPECT_EQ(game.FastPosition().CountingState().number, testCase.number);
    }
}

TEST(RulesGameTest, APieceCountEndsTheGameAtItsLimit) {
    RulesGame game;
    std::string error;
    // Black's lone King counts from 5 to 8 against two Rooks; White's fourth
    // move takes the number past 8.
    ASSERT_TRUE(game.Set("7k/8/8/8/8/8/8/R2K3R b - - 0 1",
                         {"h8g8", "a1a2", "g8f8", "a2a3", "f8g8", "a3a4", "g8f8"}, error))
        << error;
    // The count began at 5 and three of White's moves have raised it to 8. Standing at the limit
    // does not end the game; the next step to 9 does.
    EXPECT_EQ(game.Ctrl()._data._countingNum, 8);
    EXPECT_EQ(game.End(), ThaiChessEnd::None);
    ASSERT_TRUE(game.Play("a4a5", error)) << error;
    EXPECT_EQ(game.Ctrl()._data._countingNum, 9);
    EXPECT_EQ(game.End(), ThaiChessEnd::HonorDrawReach);
    // Play has to advance both boards, so the fast position must reach the same verdict without
    // being told.
    EXPECT_EQ(game.FastPosition().EndAtTurnStart().end, ThaiChessEnd::HonorDrawReach);
}

TEST(RulesGameTest, CountStartsEnterTheHistory) {
    RulesGame game;
    std::string error;
    ASSERT_TRUE(game.Set("7k/8/8/8/8/8/8/R2K3R b - - 0 1", {"h8g8"}, error)) << error;
    const auto& history = game.Ctrl()._data._board._histActionDatas;
    // One move played gives two history entries, because the count is recorded before the move it
    // precedes. History indexes are therefore not move indexes.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->_type, ChessActionType::Counting);
    EXPECT_EQ(history[1]->_type, ChessActionType::Move);
}

TEST(RulesGameTest, GoesOnPastADrawButNotPastAMate) {
    RulesGame game;
    std::string error;
    // Four moves bring both knights home, so the position after the first move returns after the
    // fifth and the ninth. The list ends on that third occurrence.
    const std::vector<std::string> shuffle = {"g1e2", "g8e7", "e2g1", "e7g8", "g1e2",
                                              "g8e7", "e2g1", "e7g8", "g1e2"};
    ASSERT_TRUE(game.Set("", shuffle, error)) << error;
    EXPECT_EQ(game.End(), ThaiChessEnd::RepeatExceed);
    // A tool with other draw rules plays on; the game runs again.
    ASSERT_TRUE(game.Play("a6a5", error)) << error;
    // The pawn move gives a position that has not occurred before, so the repetition no longer
    // holds.
    EXPECT_EQ(game.End(), ThaiChessEnd::None);
    ASSERT_TRUE(game.Play("a3a4", error)) << error;
    EXPECT_EQ(game.SideToMove(), ThaiChessPlaySide::Player2);
    EXPECT_EQ(game.FastPosition().Key(), game.FastPosition().ComputeKey());

    // The Rook on a7 covers the seventh rank while the other one checks along the eighth.
    ASSERT_TRUE(game.Set("4k3/R7/1R6/8/8/8/8/3K4 w - - 0 1", {"b6b8"}, error)) << error;
    EXPECT_EQ(game.End(), ThaiChessEnd::Checkmate);
    EXPECT_EQ(game.Winner(), ThaiChessPlaySide::Player1);
    // A mated side has no legal move, so there is nothing for Play to accept.
    EXPECT_FALSE(game.Play("e8e7", error));
}

TEST(RulesGameTest, TimeUpEndsTheGameByTheRules) {
    RulesGame plain;
    // White is to move, so the time that runs out is White's and Player2 wins.
    plain.TimeUp();
    EXPECT_EQ(plain.End(), ThaiChessEnd::Timeup);
    EXPECT_EQ(plain.Winner(), ThaiChessPlaySide::Player2);

    // Black counts with its lone King: White's time-up gives the counting side no win.
    RulesGame counting;
    std::string error;
    // h8g8 starts Black's count and passes the turn to White, whose time then runs out.
    ASSERT_TRUE(counting.Set("7k/8/8/8/8/8/8/R2K3R b - - 0 1", {"h8g8"}, error)) << error;
    counting.TimeUp();
    EXPECT_EQ(counting.End(), ThaiChessEnd::Timeup);
    EXPECT_EQ(counting.Winner(), ThaiChessPlaySide::None);
}

TEST(RulesGameTest, SettingIsAllOrNothing) {
    RulesGame game;
    std::string error;
    ASSERT_TRUE(game.Set("", {"e3e4", "d6d5"}, error));
    EXPECT_FALSE(game.Set("", {"e3e4", "d6d5", "e4e6"}, error));
    EXPECT_EQ(error, "illegal move e4e6");
    EXPECT_FALSE(game.Set("8/8/8 w", {}, error));
    // rfind with position 0 is a prefix test; the reason after the prefix is left open.
    EXPECT_EQ(error.rfind("bad FEN: ", 0), 0u) << error;
    // Two refused calls later, the moves and the side to move are still those of the first Set.
    EXPECT_EQ(game.Moves(), (std::vector<std::string>{"e3e4", "d6d5"}));
    EXPECT_EQ(game.SideToMove(), ThaiChessPlaySide::Player1);
    // Both captures fit the pawns on e4 and d5, but it is White's turn, so only e4d5 is accepted.
    EXPECT_FALSE(game.Play("d5e4", error));
    EXPECT_TRUE(game.Play("e4d5", error));
    EXPECT_EQ(game.FastPosition().Key(), game.FastPosition().ComputeKey());
}

TEST(RulesGameTest, PromotionsAreWrittenWithTheirSuffix) {
    RulesGame game;
    std::string error;
    ASSERT_TRUE(game.Set("4k3/8/8/P7/8/8/8/3K4 w - - 0 1", {"a5a6"}, error)) << error;
    // The move was given as "a5a6"; the game stores the full text.
    EXPECT_EQ(game.Moves().back(), "a5a6m");
    // Coordinates count from 0, so column 0 and row 5 are a6.
    EXPECT_TRUE(game.Ctrl()._board.GetChessDataOnBoard(0, 5)->_isPromote);
    // The King's step is legal by itself; the suffix is what gets it refused.
    EXPECT_FALSE(game.Play("e8d8m", error));
}

}  // namespace
