/*
 * Plays short positions given as FEN text through a rules controller and checks how games end, how
 * draw counts run, how moves are taken back and how records survive saving. The usual path is a
 * position, a started turn, a played move, then another started turn, because the end of the game
 * is read from the record once StartTurn has run. Draw counts live in the same record as the turn
 * and the end, so moves, take-backs and loading must all keep the limit, the number and the
 * counting side in step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "framework/json/TeskJson.h"
#include "rules/ChessCountingData.h"
#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessRandom.h"

namespace {

using Side = ThaiChessPlaySide;

// One position and the verdict expected at the start of the turn. A winner of None goes both with
// a running game and with a draw, so end and winner are compared separately.
struct EndCase {
    const char* name;
    const char* fen;
    ThaiChessEnd end;
    Side winner;
};

class EndTest : public ::testing::TestWithParam<EndCase> {};

// StartTurn is called with no move played, so the verdict must come from the position alone. It
// returns true even when it finds the game over; the result lies in _end and _winPlaySide.
TEST_P(EndTest, TurnStartDecidesTheEnd) {
    const EndCase& c = GetParam();
    FenGame game(c.fen);
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_EQ(game.ctrl._data._end, c.end);
    EXPECT_EQ(game.ctrl._data._winPlaySide, c.winner);
}

// Mate and stalemate differ only in the check. In the first mate the Rook on b8 checks h8 along
// the last rank while the one on a7 covers g7 and h7. In the stalemate the King on f7 guards g7
// and g8 and the Queen on g6 guards h7, but nothing attacks h8. A lone King against a King with at
// most one Knight is drawn whoever is to move, while a Bishop, a second Knight or a Knight on each
// side keeps the game running.
INSTANTIATE_TEST_SUITE_P(
    Positions, EndTest,
    ::testing::Values(
        EndCase{"Running", ThaiChessFen::START_FEN.data(), ThaiChessEnd::None, Side::None},
        EndCase{"Checkmate", "1R5k/R7/8/8/8/8/8/4K3 b", ThaiChessEnd::Checkmate, Side::Player1},
        EndCase{"CheckmateOfPlayer1", "4k3/8/8/8/8/8/r7/1r1K4 w", ThaiChessEnd::Checkmate, Side::Player2},
        EndCase{"NoMoveWithoutCheckIsStalemate", "7k/5K2/6M1/8/8/8/8/8 b", ThaiChessEnd::Stalemate,
                Side::None},
        EndCase{"KingAgainstKing", "8/8/8/3k4/8/8/8/3K4 w", ThaiChessEnd::Stalemate, Side::None},
        EndCase{"KingAndKnightAgainstKingToMove", "8/8/8/3k4/8/8/8/1N1K4 w", ThaiChessEnd::Stalemate,
                Side::None},
        EndCase{"KingAgainstKingAndKnight", "8/8/8/3k4/8/8/8/1N1K4 b", ThaiChessEnd::Stalemate, Side::None},
        EndCase{"KingAndBishopIsNotBare", "8/8/8/3k4/8/8/8/1S1K4 b", ThaiChessEnd::None, Side::None},
        EndCase{"TwoKnightsAreNotBare", "8/8/8/3k4/8/8/8/1N1K2N1 b", ThaiChessEnd::None, Side::None},
        EndCase{"KnightEachIsNotBare", "8/8/3n4/3k4/8/8/8/1N1K4 b", ThaiChessEnd::None, Side::None}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The Rook on g1 attacks the whole first rank, so c1 and e1 are no escape and just the three
// squares of the second rank remain. The expected text also fixes the order in which the moves are
// generated.
TEST(ThaiChessCtrlTest, CheckFlagIsStoredAtTurnStart) {
    FenGame game("4k3/8/8/8/8/8/8/3K2r1 w");
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_TRUE(game.ctrl._data._board._p1Data._isKingCheck);
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::None);
    EXPECT_EQ(game.Legal(), "d1d2 d1e2 d1c2");
}

// The arguments are a piece id and a target square counted from zero, so (5, 4, 3) means piece 5
// going to e4. The lookup returns null for a square the piece can't reach, for a piece of the
// waiting side and for an id nobody has.
TEST(ThaiChessCtrlTest, GetMoveDataFindsOnlyLegalMoves) {
    FenGame game;
    game.Legal();
    const ChessMoveData* move = game.ctrl.GetMoveData(5, 4, 3);  // pawn e3 to e4
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(ThaiChessNotation::MoveDataText(*move), "e3e4");
    EXPECT_EQ(game.ctrl.GetMoveData(5, 4, 4), nullptr);
    EXPECT_EQ(game.ctrl.GetMoveData(21, 4, 4), nullptr);  // Player2's pawn, not the side to move
    EXPECT_EQ(game.ctrl.GetMoveData(99, 4, 3), nullptr);
}

TEST(ThaiChessCtrlTest, RefusedMoveLeavesTheRecordUnchanged) {
    FenGame game;
    game.Legal();
    const JsonNode before = game.ctrl.Save();
    // The squares are those of the legal move e3e4, but the last argument names the piece on e6,
    // which does not stand on the target. MoveChess must therefore compare more than the squares
    // with its legal moves.
    const ChessMoveData bogus(game.At("e3"), 4, 2, 4, 3, game.At("e6"));
    EXPECT_FALSE(game.ctrl.MoveChess(bogus));
    // Comparing whole saved records catches a change in any saved field, and the empty pattern
    // list shows that a refused move is not counted as a position for repetition.
    EXPECT_EQ(game.ctrl.Save(), before);
    EXPECT_TRUE(game.ctrl._data._board._patternDatas.empty());
}

TEST(ThaiChessCtrlTest, TurnsAlternate) {
    FenGame game;
    EXPECT_EQ(game.ctrl._data._turnPlaySide, Side::Player1);
    game.Play("e3e4");
    EXPECT_EQ(game.ctrl._data._turnPlaySide, Side::Player2);
    game.Play("d6d5");
    EXPECT_EQ(game.ctrl._data._turnPlaySide, Side::Player1);
}

TEST(ThaiChessCtrlTest, ThirdRepetitionEndsTheGame) {
    FenGame game;
    // Four moves that bring both Knights home again, so each round restores the starting position
    // with the same side to move. The position after b1d2 arises at half-moves 1, 5 and 9, which
    // is why two rounds and one more move are needed.
    const std::vector<std::string_view> shuffle = {"b1d2", "b8d7", "d2b1", "d7b8"};
    game.PlayAll(shuffle);
    game.PlayAll(shuffle);
    game.Play("b1d2");  // third time for this position with Player1 having moved
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::RepeatExceed);
    EXPECT_EQ(game.ctrl._data._winPlaySide, Side::None);
}

TEST(ThaiChessCtrlTest, TimeupGivesTheOtherSideTheWinUnlessItIsCounting) {
    FenGame game("7k/8/8/8/8/8/R7/R3K3 b");
    // The argument is the side whose clock ran out, not the winner. The later calls overwrite the
    // winner stored by the earlier ones, so their order matters to the checks in between.
    game.ctrl.PlayerTimeup(Side::Player2);
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::Timeup);
    EXPECT_EQ(game.ctrl._data._winPlaySide, Side::Player1);

    // Player2 counts; its opponent running out of time gives it no win.
    ASSERT_EQ(game.ctrl.StartAllowedDrawCount(Side::Player2), CountingType::Piece);
    game.ctrl.PlayerTimeup(Side::Player1);
    EXPECT_EQ(game.ctrl._data._winPlaySide, Side::None);
    // The counting side can lose on time but can't win on time: with Player2 counting, a timeout
    // of Player1 gives no winner and a timeout of Player2 still gives Player1 the win.
    game.ctrl.PlayerTimeup(Side::Player2);
    EXPECT_EQ(game.ctrl._data._winPlaySide, Side::Player1);
}

// Draw counts.

struct CountCase {
    const char* name;
    const char* fen;
    CountingType type;
    int32_t limit;
    int32_t start;
};

class CanStartCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CanStartCountTest, SideToMove) {
    const CountCase& c = GetParam();
    FenGame game(c.fen);
    // Starting from -1 proves that both outputs are written on every path, since a refusal has to
    // set them to 0 and may not leave them as they were.
    int32_t limit = -1;
    int32_t start = -1;
    EXPECT_EQ(game.ctrl.CanStartDrawCount(game.ctrl._data._turnPlaySide, limit, start), c.type);
    EXPECT_EQ(limit, c.limit);
    EXPECT_EQ(start, c.start);
}

// A piece count belongs to a lone King and starts at one more than the pieces on the board: two
// Rooks and two Kings are four pieces, so it starts at 5. A board count has limit 64 and starts at
// 1. An unpromoted pawn on either side rules out the board count, and one on the stronger side
// also rules out the piece count. A promoted pawn blocks neither, but it is still a piece for the
// starting number.
INSTANTIATE_TEST_SUITE_P(
    Material, CanStartCountTest,
    ::testing::Values(
        CountCase{"TwoRooks", "7k/8/8/8/8/8/R7/R3K3 b", CountingType::Piece, 8, 5},
        CountCase{"OneRook", "7k/8/8/8/8/8/8/R3K3 b", CountingType::Piece, 16, 4},
        CountCase{"TwoBishops", "7k/8/8/8/8/8/8/2S1KS2 b", CountingType::Piece, 22, 5},
        CountCase{"TwoKnights", "7k/8/8/8/8/8/8/1N2K1N1 b", CountingType::Piece, 32, 5},
        CountCase{"QueenAndOneBishop", "7k/8/8/8/8/8/8/2S1KM2 b", CountingType::Piece, 44, 5},
        CountCase{"RookOutranksBishops", "7k/8/8/8/8/8/8/R1S1KS2 b", CountingType::Piece, 16, 6},
        CountCase{"PromotedPawnDoesNotCount", "7k/8/8/8/8/3M~4/8/4K3 b", CountingType::Piece, 64, 4},
        CountCase{"QueenOnly", "7k/8/8/8/8/8/8/4KM2 b", CountingType::Piece, 64, 4},
        CountCase{"StrongerSideWithPawnRefusesBoth", "7k/8/8/8/8/P7/8/R3K3 b", CountingType::None, 0, 0},
        CountCase{"StrongerSideMayBoardCountWithoutPawns", "7k/8/8/8/8/8/8/R3K3 w", CountingType::Board, 64,
                  1},
        CountCase{"BoardCountRefusedWhileEitherSideHasAPawn", "7k/7p/8/8/8/8/8/R3K3 w", CountingType::None, 0,
                  0},
        CountCase{"BoardCountWithPromotedPawnsOnly", "7k/8/8/8/8/3M~4/8/R3K3 w", CountingType::Board, 64, 1},
        CountCase{"WeakerSideWithMoreThanAKingBoardCounts", "6nk/8/8/8/8/8/8/R3K3 b", CountingType::Board, 64,
                  1}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// Calls the limit calculation directly with a list of pieces, so no position has to be legal and
// the empty list can be tried too.
TEST(ThaiChessCountTest, CalcPieceDrawCount) {
    struct Case {
        std::vector<ThaiChessType> pieces;
        int32_t limit;
    };
    using T = ThaiChessType;
    // The strongest material decides alone and the rest is ignored. Two or more Rooks give 8, one
    // Rook 16, two Bishops 22, two Knights 32 and one Bishop 44; anything less gives 64. The pair
    // of Knights is asked for before the single Bishop, so King, two Knights and a Bishop give 32
    // and not 44.
    const Case cases[] = {
        {{}, 64},
        {{T::King}, 64},
        {{T::King, T::Rook, T::Rook, T::Rook}, 8},
        {{T::King, T::Rook, T::Rook}, 8},
        {{T::King, T::Rook, T::Bishop, T::Bishop}, 16},
        {{T::King, T::Bishop, T::Bishop, T::Knight, T::Knight}, 22},
        {{T::King, T::Knight, T::Knight, T::Bishop}, 32},
        {{T::King, T::Bishop, T::Knight}, 44},
        {{T::King, T::Knight}, 64},
        {{T::King, T::Queen, T::Pawn}, 64},
    };
    for (const Case& c : cases) {
        // The vector gets its full size before any address is taken. Growing it inside the loop
        // could move the elements and leave the collected pointers dangling.
        std::vector<ChessData> storage(c.pieces.size());
        std::vector<ChessData*> pieces;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            storage[i]._type = c.pieces[i];
            pieces.push_back(&storage[i]);
        }
        EXPECT_EQ(ThaiChessCtrl::CalcPieceDrawCount(pieces), c.limit) << "case with " << c.pieces.size();
    }
}

TEST(ThaiChessCountTest, PieceCountReachesItsLimit) {
    // A lone King against King and two Rooks: limit 8, start number 1 + 3 + 1.
    FenGame game("7k/8/8/8/8/8/R7/R3K3 b");
    ASSERT_TRUE(game.ctrl.StartTurn());
    // Started before Player2 moves, so the first number belongs to the position on the board and
    // not to a move already made.
    ASSERT_TRUE(game.ctrl.StartPieceDrawCount(Side::Player2));
    EXPECT_EQ(game.ctrl._data._countingType, CountingType::Piece);
    EXPECT_EQ(game.ctrl._data._countingPlaySide, Side::Player2);
    EXPECT_EQ(game.ctrl._data._countingCount, 8);
    EXPECT_EQ(game.ctrl._data._countingNum, 5);

    // Both Kings step out and back without a capture, which leaves the material and thus the limit
    // alone. Each position after a move comes up no more than twice in the eight moves, so
    // repetition can't end the game before the count does.
    const std::vector<std::string_view> moves = {"h8h7", "e1e2", "h7h8", "e2e1", "h8h7", "e1e2", "h7h8"};
    // The number rises only when the side that is not counting has moved. Player2's moves leave it
    // alone, so it goes 5, 6, 6, 7, 7, 8, 8.
    const int32_t numbers[] = {5, 6, 6, 7, 7, 8, 8};
    for (size_t i = 0; i < moves.size(); ++i) {
        game.Play(moves[i]);
        EXPECT_EQ(game.ctrl._data._countingNum, numbers[i]) << "after " << moves[i];
        ASSERT_TRUE(game.ctrl.StartTurn());
        EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::None) << "after " << moves[i];
    }
    // Reaching the limit is not enough: the game went on at 8 of 8, and it is 9 that ends it at
    // the next turn start.
    game.Play("e2e1");  // the stronger side's fourth move
    EXPECT_EQ(game.ctrl._data._countingNum, 9);
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::HonorDrawReach);
    EXPECT_EQ(game.ctrl._data._winPlaySide, Side::None);
}

TEST(ThaiChessCountTest, MateBeforeTheLimitStillCounts) {
    // Checkmate at the turn start wins before the exceeded count is looked at.
    FenGame game("6k1/R7/8/8/8/8/8/1R2K3 b");
    ASSERT_TRUE(game.ctrl.StartPieceDrawCount(Side::Player2));
    // Puts the number right at the limit of 8, so Player1's mating move raises it to 9 and both a
    // mate and an exceeded count hold at the same turn start.
    game.ctrl._data._countingNum = 8;
    game.PlayAll({"g8h8", "b1b8"});
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(game.ctrl._data._winPlaySide, Side::Player1);
}

// Player1 has the two Rooks and still chooses to count, which makes it the side playing for a
// draw. The end is recorded as Checkmate all the same; just the winner is withheld.
TEST(ThaiChessCountTest, CountingSideGivingCheckmateWinsNothing) {
    FenGame game("7k/R7/8/8/8/8/8/1R2K3 w");
    ASSERT_TRUE(game.ctrl.StartTurn());
    ASSERT_EQ(game.ctrl.StartAllowedDrawCount(Side::Player1), CountingType::Board);
    game.Play("b1b8");
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(game.ctrl._data._winPlaySide, Side::None);
}

// A lone King that is already counting on the board may switch to a piece count only if that count
// would not last longer than what is left, here 64 - 40 = 24 moves.
TEST(ThaiChessCountTest, BoardCountSpanLimitsPieceCounting) {
    struct Case {
        const char* fen;
        bool allowed;
    };
    // 24 moves remain of the running board count.
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/R3K3 b", true},     // one Rook: 16 - 1 - 2 = 13 <= 24
        {"7k/8/8/8/8/8/8/4KM2 b", false},    // Queen: 64 - 1 - 2 = 61 > 24
        {"7k/8/8/8/8/8/8/1N2K1N1 b", false}  // two Knights: 32 - 1 - 3 = 28 > 24
    };
    for (const Case& c : cases) {
        FenGame game(c.fen);
        // A reference to the controller's live record, not a copy: values set here are what the
        // controller sees, and the checks below read what it changed.
        ChessGameData& data = game.ctrl._data;
        data._countingType = CountingType::Board;
        data._countingPlaySide = Side::Player2;
        data._countingCount = 64;
        data._countingNum = 40;
        int32_t limit = 0;
        int32_t start = 0;
        EXPECT_EQ(game.ctrl.CanStartDrawCount(Side::Player2, limit, start),
                  c.allowed ? CountingType::Piece : CountingType::None)
            << c.fen;
        EXPECT_EQ(game.ctrl.StartPieceDrawCount(Side::Player2), c.allowed) << c.fen;
        // An allowed switch replaces limit and number together, 16 and 4 for one Rook with three
        // pieces on the board. A refused one must leave the running count at 40, or the counting
        // side would lose its progress.
        if (c.allowed) {
            EXPECT_EQ(data._countingType, CountingType::Piece);
            EXPECT_EQ(data._countingCount, 16);
            EXPECT_EQ(data._countingNum, 4);
        } else {
            EXPECT_EQ(data._countingType, CountingType::Board);
            EXPECT_EQ(data._countingNum, 40);
        }
    }
}

TEST(ThaiChessCountTest, WhoMayStartWhileACountRuns) {
    FenGame game("6nk/8/8/8/8/8/8/R3K3 b");
    // Player2 has a Knight beside its King, so a board count is the only kind open to it, and once
    // that runs nothing is left to switch to.
    ASSERT_TRUE(game.ctrl.StartBoardDrawCount(Side::Player2));
    int32_t limit = 0;
    int32_t start = 0;
    // Only the counting side may start another count; a Board count does not restart.
    EXPECT_EQ(game.ctrl.CanStartDrawCount(Side::Player1, limit, start), CountingType::None);
    EXPECT_EQ(game.ctrl.CanStartDrawCount(Side::Player2, limit, start), CountingType::None);
    EXPECT_FALSE(game.ctrl.StartBoardDrawCount(Side::Player1));

    // A piece count is final. The side running it can neither start it afresh nor go back to a
    // board count, although the position still meets the material conditions for both.
    FenGame piece("7k/8/8/8/8/8/8/R3K3 b");
    ASSERT_TRUE(piece.ctrl.StartPieceDrawCount(Side::Player2));
    EXPECT_EQ(piece.ctrl.CanStartDrawCount(Side::Player1, limit, start), CountingType::None);
    EXPECT_EQ(piece.ctrl.CanStartDrawCount(Side::Player2, limit, start), CountingType::None);
    EXPECT_FALSE(piece.ctrl.StartPieceDrawCount(Side::Player2));
    EXPECT_FALSE(piece.ctrl.StartBoardDrawCount(Side::Player2));
}

TEST(ThaiChessCountTest, DisabledCountsAreNeverOffered) {
    FenGame game("7k/8/8/8/8/8/8/R3K3 b");
    // With the piece count switched off, the same lone King is offered the board count, since
    // there are no pawns. The kinds are tried in that order, and a start call obeys the switches
    // as well.
    game.ctrl._enablePieceCount = false;
    int32_t limit = 0;
    int32_t start = 0;
    EXPECT_EQ(game.ctrl.CanStartDrawCount(Side::Player2, limit, start), CountingType::Board);
    game.ctrl._enableBoardCount = false;
    EXPECT_EQ(game.ctrl.CanStartDrawCount(Side::Player2, limit, start), CountingType::None);
    EXPECT_FALSE(game.ctrl.StartBoardDrawCount(Side::Player2));
}

// Taking back.

TEST(ThaiChessRollbackTest, TakingBackMovesLowersTheCountUntilItClears) {
    // One move is made before the count begins, so that the take-backs can cross the point where
    // it started.
    FenGame game("6nk/8/8/8/8/8/8/R3K3 w");
    game.Play("e1e2");
    ASSERT_TRUE(game.ctrl.StartTurn());
    ASSERT_TRUE(game.ctrl.StartBoardDrawCount(Side::Player2));
    // Player2's own move leaves the number at 1 and Player1's reply raises it to 2. Taking back
    // has to mirror this, lowering the number only for moves of the side that is not counting.
    game.PlayAll({"h8h7", "e2e1"});
    EXPECT_EQ(game.ctrl._data._countingNum, 2);

    std::shared_ptr<ChessActionData> action;
    ASSERT_TRUE(game.ctrl.RollbackAction(action));  // Player1's move
    EXPECT_EQ(game.ctrl._data._countingNum, 1);
    EXPECT_EQ(game.ctrl._data._turnPlaySide, Side::Player1);
    ASSERT_TRUE(game.ctrl.RollbackAction(action));  // the counting side's own move
    EXPECT_EQ(game.ctrl._data._countingNum, 1);
    EXPECT_EQ(game.ctrl._data._countingType, CountingType::Board);
    // This is again a move of the side not counting, made when the number was still 1. Lowering it
    // would go below the start, so the whole count is cleared: type, side, limit and number.
    ASSERT_TRUE(game.ctrl.RollbackAction(action));  // the move before the count
    EXPECT_EQ(game.ctrl._data._countingType, CountingType::None);
    EXPECT_EQ(game.ctrl._data._countingPlaySide, Side::None);
    EXPECT_EQ(game.ctrl._data._countingCount, 0);
    EXPECT_EQ(game.ctrl._data._countingNum, 0);
    // Three take-backs leave three entries, so starting the count through the controller put no
    // action of its own into the history.
    EXPECT_EQ(game.ctrl._data._board._redoActionDatas.size(), 3u);
}

TEST(ThaiChessRollbackTest, TakingBackRestoresThePositionAndTheCapture) {
    FenGame game;
    game.PlayAll({"e3e4", "d6d5"});
    const JsonNode before = game.ctrl.Save();
    game.Play("e4d5");
    // Read after the capture, so this is the pawn that moved in from e4. The captured pawn is
    // checked further down, once the take-back has put it back on d5.
    ChessData* victim = game.At("d5");
    ASSERT_NE(victim, nullptr);
    EXPECT_EQ(victim->_playSide, Side::Player1);

    std::shared_ptr<ChessActionData> action;
    ASSERT_TRUE(game.ctrl.RollbackAction(action));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->_type, ChessActionType::Move);
    // The records match although the move has gone to the redo list, so that list is no part of
    // what Save writes.
    EXPECT_EQ(game.ctrl.Save(), before);
    EXPECT_EQ(game.At("d5")->_playSide, Side::Player2);
    EXPECT_EQ(game.At("e4")->_playSide, Side::Player1);
    EXPECT_EQ(game.Legal().find("e4d5") != std::string::npos, true);
}

TEST(ThaiChessRollbackTest, TakeBackAfterTheEndReopensTheGameOnceTheEndIsCleared) {
    FenGame game("6k1/R7/8/8/8/8/8/1R2K3 b");
    game.PlayAll({"g8h8", "b1b8"});
    ASSERT_TRUE(game.ctrl.StartTurn());
    ASSERT_EQ(game.ctrl._data._end, ThaiChessEnd::Checkmate);
    std::shared_ptr<ChessActionData> action;
    ASSERT_TRUE(game.ctrl.RollbackAction(action));
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::Checkmate);  // left to the caller
    // Taking back restores the board and the turn but leaves the stored end alone. A caller that
    // wants to play on must clear it before it starts the turn again.
    game.ctrl.ClearEnd();
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::None);
    EXPECT_EQ(game.ctrl._data._turnPlaySide, Side::Player1);
}

TEST(ThaiChessRollbackTest, ActionsOtherThanMoves) {
    FenGame game("7k/8/8/8/8/8/8/R3K3 b");
    std::shared_ptr<ChessActionData> action;
    // Nothing to take back counts as success, with a null action to tell it apart from a real
    // take-back.
    ASSERT_TRUE(game.ctrl.RollbackAction(action));  // empty history
    EXPECT_EQ(action, nullptr);

    auto& hist = game.ctrl._data._board._histActionDatas;
    auto& redo = game.ctrl._data._board._redoActionDatas;
    ASSERT_TRUE(game.ctrl.StartPieceDrawCount(Side::Player2));
    // The entry is pushed by hand because starting the count adds none. Taking it back cancels the
    // whole running count and does not lower its number step by step.
    hist.push_back(std::make_shared<ChessActionData>(
        ChessActionType::Counting, 0, std::make_shared<ChessCountingData>(CountingType::Piece)));
    ASSERT_TRUE(game.ctrl.RollbackAction(action));
    EXPECT_EQ(game.ctrl._data._countingType, CountingType::None);
    EXPECT_EQ(redo.size(), 1u);

    // Entries without usable data fail but still leave the history.
    const std::shared_ptr<ChessActionData> broken[] = {
        std::make_shared<ChessActionData>(ChessActionType::Counting, 0, nullptr),
        std::make_shared<ChessActionData>(ChessActionType::Move, 0, std::make_shared<ChessCountingData>()),
        std::make_shared<ChessActionData>(ChessActionType::None, 0, nullptr),
    };
    // An unusable entry is reported by the return value but still handed out and moved to the redo
    // list. If it stayed, every later take-back would meet the same entry and get no further.
    for (const auto& entry : broken) {
        hist.push_back(entry);
        EXPECT_FALSE(game.ctrl.RollbackAction(action));
        EXPECT_EQ(action, entry);
        EXPECT_TRUE(hist.empty());
        EXPECT_EQ(redo.back(), entry);
    }
}

// Saving and loading.

TEST(ThaiChessSaveTest, FinishedGameSurvivesTheJsonRoundTrip) {
    // A counted game that ends in checkmate, with both clocks changed.
    FenGame game("6k1/R7/8/8/8/8/8/1R2K3 b");
    ASSERT_TRUE(game.ctrl.StartPieceDrawCount(Side::Player2));
    game.ctrl._data._board._p1Data._thinkTime = 12345;
    game.ctrl._data._board._p2Data._thinkTime = 54321;
    game.PlayAll({"g8h8", "b1b8"});
    ASSERT_TRUE(game.ctrl.StartTurn());
    ASSERT_EQ(game.ctrl._data._end, ThaiChessEnd::Checkmate);

    const JsonNode saved = game.ctrl.Save();
    ThaiChessCtrl loaded;
    loaded.Init();
    // Goes through text and the parser, so it also covers what the writer and the parser do to the
    // values, not just the conversion between record and JSON.
    ASSERT_TRUE(loaded.LoadGame(TeskJson::Parse(TeskJson::ToText(saved))));
    EXPECT_EQ(loaded.Save(), saved);
    const ChessGameData& data = loaded._data;
    EXPECT_EQ(data._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(data._winPlaySide, Side::Player1);
    EXPECT_EQ(data._turnPlaySide, Side::Player2);
    EXPECT_EQ(data._countingType, CountingType::Piece);
    EXPECT_EQ(data._countingPlaySide, Side::Player2);
    EXPECT_EQ(data._countingCount, 8);
    // The count started at 5 for four pieces and two Kings' worth of material on the board;
    // Player2's move left it there and the mating move of Player1 made it 6.
    EXPECT_EQ(data._countingNum, 6);
    EXPECT_EQ(data._board._p1Data._thinkTime, 12345);
    EXPECT_EQ(data._board._p2Data._thinkTime, 54321);
    EXPECT_TRUE(data._board._p2Data._isKingCheck);
    EXPECT_EQ(data._board._histActionDatas.size(), 2u);
    EXPECT_TRUE(data._board._redoActionDatas.empty());
    // One position is kept for each move played and none for the starting position, so two moves
    // give two.
    ASSERT_EQ(data._board._patternDatas.size(), 2u);
    // Looks at the controller's own board and not at the record. Loading has to place the pieces
    // there too, here the Rook on b8, or later moves would work on an empty board.
    EXPECT_EQ(loaded._board.GetChessDataOnBoard(1, 7)->_type, ThaiChessType::Rook);
}

TEST(ThaiChessSaveTest, LongComputerGameSurvivesTheRoundTrip) {
    FenGame game;
    ThaiChessRandom random(42);
    // The callback holds a reference to the generator, so the generator has to be declared first
    // and outlive the player that draws from it.
    ThaiChessAI ai([&random](int32_t low, int32_t high) { return random.Range(low, high); });
    ai.Init(game.ctrl);
    int32_t moves = 0;
    // The cap of 400 moves bounds the run if no end is reached. Each round keeps the controller's
    // order: start the turn, stop at an end, offer a count, choose, move, end the turn.
    while (moves < 400) {
        ASSERT_TRUE(game.ctrl.StartTurn());
        if (game.ctrl._data._end != ThaiChessEnd::None) break;
        ai.StartDrawCountIfAllowed();
        const ChessMoveData* move = ai.GetAIMoveData();
        ASSERT_NE(move, nullptr);
        ASSERT_TRUE(game.ctrl.MoveChess(*move));
        game.ctrl.EndTurn();
        ++moves;
    }
    ThaiChessCtrl loaded;
    loaded.Init();
    ASSERT_TRUE(loaded.LoadGame(game.ctrl.Save()));
    EXPECT_EQ(loaded.Save(), game.ctrl.Save());
    const auto& expected = game.ctrl._data._board._patternDatas;
    const auto& actual = loaded._data._board._patternDatas;
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i]->ToJson(), expected[i]->ToJson());
    // A loaded record has no legal moves until its turn is started. Starting the turn on both
    // controllers builds both lists from the same state, and comparing them shows that play would
    // continue alike.
    ASSERT_TRUE(loaded.StartTurn());
    ASSERT_TRUE(game.ctrl.StartTurn());
    EXPECT_EQ(ThaiChessNotation::MoveListText(loaded._movableDatas),
              ThaiChessNotation::MoveListText(game.ctrl._movableDatas));
}

TEST(ThaiChessSaveTest, MalformedRecordsFailToLoad) {
    // The shared part of the first two records puts one King on d1 and the other on e8. That part
    // is sound, so only the history appended to it can make the load fail.
    const char* pieces = R"("p1":{"chessDatas":[{"id":1,"type":6,"playSide":1,"x":3,"y":0}]},)"
                         R"("p2":{"chessDatas":[{"id":2,"type":6,"playSide":2,"x":4,"y":7}]})";
    const std::string cases[] = {
        // A move of the history without data.
        std::string(R"({"board":{)") + pieces + R"(,"histActions":[{"type":1,"time":0}]},"turnPlaySide":2})",
        // A move whose piece does not stand on its target.
        std::string(R"({"board":{)") + pieces +
            R"(,"histActions":[{"type":1,"data":{"chessId":1,"toX":3,"toY":1,"fromX":3,"fromY":0}}]},"turnPlaySide":2})",
        // A history move with a source off the board.
        R"({"board":{"p1":{"chessDatas":[{"id":1,"type":6,"playSide":1,"x":3,"y":1}]},)"
        R"("histActions":[{"type":1,"data":{"chessId":1,"toX":3,"toY":1,"fromX":3,"fromY":-1}}]}})",
        // A live piece off the board.
        R"({"board":{"p1":{"chessDatas":[{"id":1,"type":6,"playSide":1,"x":8,"y":0}]}}})",
        // Two live pieces on one square.
        R"({"board":{"p1":{"chessDatas":[{"id":1,"type":6,"playSide":1,"x":3,"y":0},)"
        R"({"id":2,"type":2,"playSide":1,"x":3,"y":0}]}}})",
    };
    for (const std::string& text : cases) {
        ThaiChessCtrl ctrl;
        ctrl.Init();
        EXPECT_FALSE(ctrl.LoadGame(TeskJson::Parse(text))) << text;
        // A failed load must leave no pieces behind, even when the fault turns up in the history,
        // after a valid list of pieces.
        EXPECT_TRUE(ctrl._data._board._chessDataDic.Size() == 0) << text;
    }
    // A dead piece is not placed, but it still names a square on the board.
    ThaiChessCtrl ctrl;
    ctrl.Init();
    // The tail of a record whose beginning is a dead piece in Player1's list. That dead piece
    // shares d1 with the King, which is accepted because only live pieces occupy squares; with x
    // at 30 the record is refused.
    const std::string kings =
        R"({"id":1,"type":6,"playSide":1,"x":3,"y":0}]},)"
        R"("p2":{"chessDatas":[{"id":3,"type":6,"playSide":2,"x":4,"y":7}]}},"turnPlaySide":1})";
    EXPECT_TRUE(ctrl.LoadGame(TeskJson::Parse(
        R"({"board":{"p1":{"chessDatas":[{"id":2,"type":2,"playSide":1,"isDead":1,"x":3,"y":0},)" + kings)));
    EXPECT_FALSE(ctrl.LoadGame(TeskJson::Parse(
        R"({"board":{"p1":{"chessDatas":[{"id":2,"type":2,"playSide":1,"isDead":1,"x":30,"y":0},)" + kings)));
}

// The results of loading and starting a turn are deliberately not looked at. Each text is valid
// JSON of the wrong shape, and the test passes by getting through both calls.
TEST(ThaiChessSaveTest, ArbitraryJsonNeverCrashes) {
    const char* texts[] = {"null",
                           "[]",
                           "5",
                           R"({"board":[]})",
                           R"({"board":{"p1":7,"histActions":{}}})",
                           R"({"board":{"p1":{"chessDatas":[1,"x",null,{}]}}})",
                           R"({"turnPlaySide":"x"})"};
    for (const char* text : texts) {
        ThaiChessCtrl ctrl;
        ctrl.Init();
        ctrl.LoadGame(TeskJson::Parse(text));
        ctrl.StartTurn();
        SUCCEED();
    }
}

}  // namespace
