/*
 * Exercises the board rules: move generation, promotion, making and reverting moves, check
 * detection and the repetition window. Positions come from FEN strings, and squares are zero-based
 * (x, y) pairs, so a3 is (0, 2). Moves go either straight to the board or through the controller's
 * turn cycle, which also records history and positions. Each recorded position has a count and the
 * side that moved into it; a capture or promotion starts the window afresh. The last tests save
 * and load a game to check that the same window can be rebuilt from the history alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "framework/json/TeskJson.h"
#include "rules/ThaiChessUtil.h"
#include "support/CaseNames.h"

namespace {

// The legal moves of the piece on `square`, as text.
std::string PieceMoves(FenGame& game, std::string_view square) {
    // A missing piece gives a text that no expected list contains, so a wrong square in a case
    // fails even where the expected list is empty.
    ChessData* piece = game.At(square);
    if (!piece) return "<no piece>";
    ChessMoveDatas moves;
    // This call drops moves that would leave the own King attacked, which is why a pinned Knight
    // yields an empty list. It still returns true then.
    EXPECT_TRUE(game.ctrl._board.GetSingleChessMovableData(piece, moves));
    return ThaiChessNotation::MoveListText(moves);
}

// The order matters as much as the set, because the text is compared whole. The count is 8 pawn, 3
// King, 2 Queen, 2 Rook, 2 Knight and 6 Bishop moves, 23 in all.
TEST(ThaiChessBoardTest, StartingPositionHasTwentyThreeMovesInGenerationOrder) {
    FenGame p1;
    EXPECT_EQ(p1.Legal(),
              "a3a4 b3b4 c3c4 d3d4 e3e4 f3f4 g3g4 h3h4 "  // pawns, files a to h
              "d1d2 d1e2 d1c2 "                           // King to (3,1), (4,1), (2,1)
              "e1f2 e1d2 "                                // Queen to (5,1), (3,1)
              "a1a2 h1h2 "                                // Rooks
              "b1d2 g1e2 "                                // Knights
              "c1c2 c1d2 c1b2 "                           // Bishop on file 2
              "f1f2 f1g2 f1e2");                          // Bishop on file 5

    // Player2's forward is down the board, but the right-hand file still comes first: e8e7, e8f7,
    // e8d7. This FEN also carries the trailing fields that the shorter ones in these tests leave
    // out.
    FenGame p2("rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR b - - 0 1");
    EXPECT_EQ(p2.Legal(),
              "a6a5 b6b5 c6c5 d6d5 e6e5 f6f5 g6g5 h6h5 e8e7 e8f7 e8d7 d8e7 d8c7 a8a7 h8h7 b8d7 g8e7 "
              "c8c7 c8d7 c8b7 f8f7 f8g7 f8e7");
}

// The name becomes the test's suffix, so it must be unique in the suite and use only letters,
// digits and underscores, as GoogleTest requires.
struct PieceMovesCase {
    const char* name;
    const char* fen;
    const char* square;
    const char* expected;
};

class PieceMovesTest : public ::testing::TestWithParam<PieceMovesCase> {};

TEST_P(PieceMovesTest, CandidatesInTheFixedOrder) {
    const PieceMovesCase& c = GetParam();
    FenGame game(c.fen);
    EXPECT_EQ(PieceMoves(game, c.square), c.expected);
}

// Some cases turn on a detail of the position. The Rook on d4 may take the enemy on f4 but stops
// at d5 below its own Knight on d6. The pinned Rook may travel up to and capture the pinning Rook
// on d8. With a Rook checking from g1, the Rook on e2 has only the block on e1. The mark ~ after M
// makes the piece a promoted pawn.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PieceMovesTest,
    ::testing::Values(
        PieceMovesCase{"Knight", "4k3/8/8/8/3N4/8/8/K7 w", "d4", "d4e6 d4e2 d4c6 d4c2 d4f5 d4f3 d4b5 d4b3"},
        PieceMovesCase{"RookRaysStopAtThePieceTheyMeet", "k7/8/3N4/8/3R1n2/8/8/7K w", "d4",
                       "d4e4 d4f4 d4c4 d4b4 d4a4 d4d5 d4d3 d4d2 d4d1"},
        PieceMovesCase{"QueenStepsDiagonally", "4k3/8/8/8/3M4/8/8/K7 w", "d4", "d4e5 d4c5 d4e3 d4c3"},
        PieceMovesCase{"PromotedPawnMovesLikeAQueen", "4k3/8/8/8/3M~4/8/8/K7 w", "d4", "d4e5 d4c5 d4e3 d4c3"},
        PieceMovesCase{"Player1BishopStepsForwardThenDiagonally", "4k3/8/8/8/3S4/8/8/K7 w", "d4",
                       "d4d5 d4e5 d4c5 d4e3 d4c3"},
        PieceMovesCase{"Player2BishopForwardIsDownwards", "4k3/8/8/3s4/8/8/8/K7 b", "d5",
                       "d5d4 d5e6 d5c6 d5e4 d5c4"},
        PieceMovesCase{"King", "4k3/8/8/8/3K4/8/8/8 w", "d4", "d4d5 d4d3 d4e4 d4c4 d4e5 d4c5 d4e3 d4c3"},
        PieceMovesCase{"PawnStepsForwardOnly", "4k3/8/8/8/8/3P4/8/K7 w", "d3", "d3d4"},
        PieceMovesCase{"BlockedPawnStillCaptures", "4k3/8/8/8/2pp4/2P5/8/3K4 w", "c3", "c3d4"},
        PieceMovesCase{"PawnCapturesRightThenLeft", "4k3/8/8/8/1p1p4/2P5/8/3K4 w", "c3", "c3c4 c3d4 c3b4"},
        PieceMovesCase{"PawnOnFileAOnlyCapturesTowardsFileB", "4k3/8/8/8/1p6/P7/8/3K4 w", "a3", "a3a4 a3b4"},
        PieceMovesCase{"PawnOnFileHOnlyCapturesTowardsFileG", "4k3/8/8/6p1/7P/8/8/3K4 w", "h4", "h4h5 h4g5"},
        PieceMovesCase{"Player2PawnMovesDownwards", "4k3/8/8/3p4/2P1P3/8/8/3K4 b", "d5", "d5d4 d5e4 d5c4"},
        PieceMovesCase{"PinnedRookStaysOnTheLine", "3r1k2/8/8/8/8/8/3R4/3K4 w", "d2",
                       "d2d3 d2d4 d2d5 d2d6 d2d7 d2d8"},
        PieceMovesCase{"PinnedKnightCannotMove", "3r1k2/8/8/8/8/8/3N4/3K4 w", "d2", ""},
        PieceMovesCase{"KingAvoidsAttackedSquares", "4r1k1/8/8/8/8/8/8/3K4 w", "d1", "d1d2 d1c1 d1c2"},
        PieceMovesCase{"KingsNeverStandNextToEachOther", "8/8/8/3k4/8/3K4/8/8 w", "d3",
                       "d3d2 d3e3 d3c3 d3e2 d3c2"},
        PieceMovesCase{"KingMayNotCaptureADefendedPiece", "3rk3/8/8/8/8/8/3r4/3K4 w", "d1", "d1e1 d1c1"},
        PieceMovesCase{"CheckMustBeAnswered", "k7/8/8/8/8/8/4R3/3K2r1 w", "e2", "e2e1"}),
    [](const ::testing::TestParamInfo<PieceMovesCase>& info) { return std::string(info.param.name); });

struct PromotionCase {
    const char* fen;
    const char* move;
    bool promotes;
};

class PromotionTest : public ::testing::TestWithParam<PromotionCase> {};

// The sixth rank is counted from the pawn's own side: y = 5 for Player1 and y = 2 for Player2. A
// capture that lands there promotes too, so e5d6 and d4c3 are expected to set the flag.
TEST_P(PromotionTest, PawnPromotesOnReachingItsSixthRank) {
    const PromotionCase& c = GetParam();
    FenGame game(c.fen);
    // Called for its effect, not its text: it starts the turn, which fills the _movableDatas list
    // searched next.
    game.Legal();
    const ChessMoveData* move =
        ThaiChessNotation::FindMove(game.ctrl._movableDatas, *ThaiChessNotation::ParseMove(c.move));
    ASSERT_NE(move, nullptr) << c.move;
    EXPECT_EQ(move->_isPromote, c.promotes);
    ChessData* pawn = move->_chessData;
    ASSERT_TRUE(game.ctrl.MoveChess(*move));
    EXPECT_EQ(pawn->_isPromote, c.promotes);
    // Promotion is only a flag. The type stays Pawn, so code that asks how a piece moves must look
    // at _isPromote as well.
    EXPECT_EQ(pawn->_type, ThaiChessType::Pawn);
}

INSTANTIATE_TEST_SUITE_P(Ranks, PromotionTest,
                         ::testing::Values(PromotionCase{"4k3/8/8/4P3/8/8/8/3K4 w", "e5e6", true},
                                           PromotionCase{"4k3/8/8/8/4P3/8/8/3K4 w", "e4e5", false},
                                           PromotionCase{"4k3/8/3p4/4P3/8/8/8/3K4 w", "e5d6", true},
                                           PromotionCase{"4k3/8/8/8/3p4/8/8/K7 b", "d4d3", true},
                                           PromotionCase{"4k3/8/8/3p4/8/8/8/K7 b", "d5d4", false},
                                           PromotionCase{"4k3/8/8/8/3p4/2P5/8/K7 b", "d4c3", true}),
                         LabelledBy([](const PromotionCase& c) {
                             // Move and outcome together keep the six labels distinct.
                             return std::string(c.move) + (c.promotes ? " promotes" : " stays");
                         }));

TEST(ThaiChessBoardTest, PromotedPawnThenGeneratesOnlyTheFourDiagonalSteps) {
    FenGame game("4k3/8/8/4P3/8/8/8/K7 w");
    game.Play("e5e6");
    ChessData* pawn = game.At("e6");
    ASSERT_NE(pawn, nullptr);
    ASSERT_TRUE(pawn->_isPromote);
    ChessMoveDatas moves;
    // Asks for the piece's candidates from the coordinates given, without starting a new turn. The
    // forward step e6e7 must be gone although e7 is empty.
    game.ctrl._board.GetChessMoveDatas(pawn, pawn->_x, pawn->_y, moves);
    EXPECT_EQ(ThaiChessNotation::MoveListText(moves), "e6f7 e6d7 e6f5 e6d5");
}

// A refused move must change nothing. The three moves fail for different reasons: a target beyond
// the top rank, a victim that is not on the target square, and an own piece standing there.
TEST(ThaiChessBoardTest, MoveChessInBoardRefusesAMoveThatDoesNotFitTheBoard) {
    FenGame game;
    ThaiChessBoard& board = game.ctrl._board;
    ChessData* pawn = game.At("a3");
    ChessData* enemy = game.At("a6");
    const JsonNode before = game.ctrl.Save();

    const ChessMoveData offBoard(pawn, 0, 2, 0, 8, nullptr);
    const ChessMoveData wrongVictim(pawn, 0, 2, 0, 3, enemy);         // a4 is empty
    const ChessMoveData ownPieceOnTarget(pawn, 0, 2, 1, 2, nullptr);  // b3 holds a pawn
    // Both values of the flag are tried, so the checks must hold for test moves and for real ones.
    for (const ChessMoveData* move : {&offBoard, &wrongVictim, &ownPieceOnTarget}) {
        EXPECT_FALSE(board.MoveChessInBoard(*move, false));
        EXPECT_FALSE(board.MoveChessInBoard(*move, true));
    }
    EXPECT_FALSE(board.RevertMoveChessInBoard(offBoard));
    EXPECT_EQ(game.ctrl.Save(), before);
    EXPECT_EQ(board.GetChessDataOnBoard(0, 2), pawn);
}

// With the flag set, the piece's own coordinates and the grid change together, while the move
// count stays at 0.
TEST(ThaiChessBoardTest, TestMovesChangeRecordsButNotTheHistory) {
    FenGame game;
    ThaiChessBoard& board = game.ctrl._board;
    ChessData* pawn = game.At("e3");
    const ChessMoveData move(pawn, 4, 2, 4, 3, nullptr);
    ASSERT_TRUE(board.MoveChessInBoard(move, true));
    EXPECT_EQ(pawn->_y, 3);
    EXPECT_EQ(board.GetChessDataOnBoard(4, 3), pawn);
    EXPECT_EQ(board.GetChessDataOnBoard(4, 2), nullptr);
    EXPECT_EQ(board.GetMoveCount(), 0);
    // The pawn has to be back on e3 before the same move is made for real, since the move names
    // (4, 2) as its origin.
    ASSERT_TRUE(board.RevertMoveChessInBoard(move));

    ASSERT_TRUE(board.MoveChess(move));
    EXPECT_EQ(board.GetMoveCount(), 1);
    const ChessMoveData* last = board.GetLastMoveData();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->_chessData, pawn);
    EXPECT_EQ(game.ctrl._data._board._histActionDatas.back()->_time, 600000);
}

TEST(ThaiChessBoardTest, LastMoveDataPassesOverCountingActions) {
    FenGame game;
    game.Play("e3e4");
    auto& hist = game.ctrl._data._board._histActionDatas;
    // Pushed straight into the history with no data attached, so a search for the last move must
    // check the action's type before using its data. The history now holds two actions, but the
    // move count remains 1.
    hist.push_back(std::make_shared<ChessActionData>(ChessActionType::Counting, 0, nullptr));
    const ChessMoveData* last = game.ctrl._board.GetLastMoveData();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(ThaiChessNotation::MoveDataText(*last), "e3e4");
    EXPECT_EQ(game.ctrl._board.GetMoveCount(), 1);
}

// The argument names the side whose King may be attacked, not the attacker. The Rook on g1 checks
// along the rank until the Knight on f1 blocks it. A Player2 pawn on c4 attacks d3 but not d5, so
// direction decides the last two cases.
TEST(ThaiChessBoardTest, CalcKingCheck) {
    FenGame check("4k3/8/8/8/8/8/8/3K2r1 w");
    EXPECT_TRUE(check.ctrl._board.CalcKingCheck(ThaiChessPlaySide::Player1));
    EXPECT_FALSE(check.ctrl._board.CalcKingCheck(ThaiChessPlaySide::Player2));
    FenGame blocked("4k3/8/8/8/8/8/8/3K1Nr1 w");
    EXPECT_FALSE(blocked.ctrl._board.CalcKingCheck(ThaiChessPlaySide::Player1));
    FenGame pawnCheck("4k3/8/8/8/2p5/3K4/8/8 w");  // a Player2 pawn captures downwards
    EXPECT_TRUE(pawnCheck.ctrl._board.CalcKingCheck(ThaiChessPlaySide::Player1));
    FenGame pawnBehind("4k3/8/8/3K4/2p5/8/8/8 w");
    EXPECT_FALSE(pawnBehind.ctrl._board.CalcKingCheck(ThaiChessPlaySide::Player1));
}

// The two functions differ on None: it has no foe, but the turn after None is Player1's. A value
// outside the enum gives None from both.
TEST(ThaiChessUtilTest, Sides) {
    using S = ThaiChessPlaySide;
    EXPECT_EQ(ThaiChessUtil::GetFoePlaySide(S::Player1), S::Player2);
    EXPECT_EQ(ThaiChessUtil::GetFoePlaySide(S::Player2), S::Player1);
    EXPECT_EQ(ThaiChessUtil::GetFoePlaySide(S::None), S::None);
    EXPECT_EQ(ThaiChessUtil::GetFoePlaySide(static_cast<S>(7)), S::None);
    EXPECT_EQ(ThaiChessUtil::GetNextPlaySide(S::None), S::Player1);
    EXPECT_EQ(ThaiChessUtil::GetNextPlaySide(S::Player1), S::Player2);
    EXPECT_EQ(ThaiChessUtil::GetNextPlaySide(S::Player2), S::Player1);
    EXPECT_EQ(ThaiChessUtil::GetNextPlaySide(static_cast<S>(7)), S::None);
}

// Repetition window.

// Both knights out and back: the starting position again after four moves.
const std::vector<std::string_view> kKnightShuffle = {"b1d2", "b8d7", "d2b1", "d7b8"};

// Counts come in window order, that is, by when each position was first reached. A repeat raises a
// count in place and adds no entry.
std::vector<int32_t> PatternCounts(const FenGame& game) {
    std::vector<int32_t> counts;
    for (const auto& pattern : game.ctrl._data._board._patternDatas) counts.push_back(pattern->_count);
    return counts;
}

// A position is recorded after the move that reaches it, so the starting position gets its first
// record only on the fourth move. Repeating the shuffle meets the same four positions with the
// same movers, and each count becomes 2.
TEST(ThaiChessRepetitionTest, EveryMoveRecordsThePositionForTheMover) {
    FenGame game;
    game.PlayAll(kKnightShuffle);
    EXPECT_EQ(PatternCounts(game), (std::vector<int32_t>{1, 1, 1, 1}));
    const auto& patterns = game.ctrl._data._board._patternDatas;
    EXPECT_EQ(patterns[0]->_playSide, ThaiChessPlaySide::Player1);
    EXPECT_EQ(patterns[1]->_playSide, ThaiChessPlaySide::Player2);
    EXPECT_EQ(patterns[0]->_chessDataDic.size(), 32u);
    EXPECT_EQ(game.ctrl._board.GetPatternData(), patterns[3].get());

    game.PlayAll(kKnightShuffle);
    EXPECT_EQ(PatternCounts(game), (std::vector<int32_t>{2, 2, 2, 2}));
}

TEST(ThaiChessRepetitionTest, PatternCopiesDoNotFollowLaterMoves) {
    FenGame game;
    game.Play("b1d2");
    // The reference is to the record that the window's pointer owns, so it stays valid when the
    // next move adds another entry.
    const ChessPatternData& pattern = *game.ctrl._data._board._patternDatas[0];
    game.Play("b8d7");
    EXPECT_EQ(pattern._chessDataDic.at(13)._x, 3);  // the knight as it stood on d2
    EXPECT_EQ(pattern._chessDataDic.at(29)._x, 1);  // Player2's knight still on b8
    EXPECT_EQ(pattern._chessDataDic.at(29)._y, 7);
}

// A record with count 1 disappears when its move is taken back, and with nothing left there is no
// current record. A record with a higher count only loses one: the fifth move raises the first
// record to 2, and taking it back gives 1 again.
TEST(ThaiChessRepetitionTest, TakingBackRemovesOrDecrementsTheRecord) {
    FenGame game;
    game.Play("b1d2");
    std::shared_ptr<ChessActionData> action;
    ASSERT_TRUE(game.ctrl.RollbackAction(action));
    EXPECT_TRUE(game.ctrl._data._board._patternDatas.empty());
    EXPECT_EQ(game.ctrl._board.GetPatternData(), nullptr);

    game.PlayAll(kKnightShuffle);
    game.Play("b1d2");
    EXPECT_EQ(PatternCounts(game), (std::vector<int32_t>{2, 1, 1, 1}));
    ASSERT_TRUE(game.ctrl.RollbackAction(action));
    EXPECT_EQ(PatternCounts(game), (std::vector<int32_t>{1, 1, 1, 1}));
    // The restored position is the start, reached by Player2's last move.
    EXPECT_EQ(game.ctrl._board.GetPatternData(), game.ctrl._data._board._patternDatas[3].get());
}

// The closing move drops four records, so taking it back must bring them all back with their
// counts and the right current one. Counts alone would not show a wrong current record, hence the
// comparison as JSON.
TEST(ThaiChessRepetitionTest, TakingBackACaptureOrPromotionRestoresTheWindowItClosed) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<std::string_view> shuffle;
        const char* closingMove;
    };
    const Case cases[] = {
        {"capture", "4k3/r7/8/8/8/8/8/R3K3 w", {"e1e2", "e8d8", "e2e1", "d8e8"}, "a1a7"},
        {"promotion", "4k3/8/8/4P3/8/8/8/K7 w", {"a1a2", "e8d8", "a2a1", "d8e8"}, "e5e6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FenGame game(c.fen);
        game.PlayAll(c.shuffle);
        game.PlayAll(c.shuffle);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_EQ(PatternCounts(game), (std::vector<int32_t>{2, 2, 2, 2}));
        const auto before = game.ctrl._board.GetPatternData()->ToJson();

        game.Play(c.closingMove);
        std::shared_ptr<ChessActionData> action;
        ASSERT_TRUE(game.ctrl.RollbackAction(action));
        EXPECT_EQ(PatternCounts(game), (std::vector<int32_t>{2, 2, 2, 2}));
        ASSERT_NE(game.ctrl._board.GetPatternData(), nullptr);
        EXPECT_EQ(game.ctrl._board.GetPatternData()->ToJson(), before);

        // The first move of the shuffle now reaches its position a third time.
        game.Play(c.shuffle[0]);
        // The first record goes from 2 to 3 with the last move, but the end is set only when the
        // next turn starts.
        ASSERT_TRUE(game.ctrl.StartTurn());
        EXPECT_EQ(game.ctrl._data._end, ThaiChessEnd::RepeatExceed);
    }
}

// A failed rebuild must put back whatever it has undone. The two newer moves fit the board and
// only the oldest does not, so the Knight has to stand on d2 and the pawn on d5 again afterwards.
TEST(ThaiChessRepetitionTest, RebuildThatDoesNotFitTheHistoryLeavesTheCurrentPosition) {
    FenGame game;
    game.PlayAll({"e3e4", "d6d5", "b1d2"});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The oldest move claims a target that its pawn does not stand on.
    auto first = std::dynamic_pointer_cast<ChessMoveData>(game.ctrl._data._board._histActionDatas[0]->_data);
    ASSERT_NE(first, nullptr);
    // Changes the move inside the history itself: it now claims e3 to a4, while the pawn stands on
    // e4.
    first->_toX = 0;
    // Saved after the change, so the comparison covers only what the rebuild does. The two saves
    // must match even though the window is emptied, because the window is not part of the saved
    // game.
    const JsonNode before = game.ctrl.Save();

    EXPECT_FALSE(game.ctrl._board.CalcPatternDatasFromHistAction());
    EXPECT_EQ(game.ctrl.Save(), before);
    ASSERT_NE(game.At("d2"), nullptr);
    EXPECT_EQ(game.At("d2")->_type, ThaiChessType::Knight);
    ASSERT_NE(game.At("d5"), nullptr);
    EXPECT_EQ(game.At("d5")->_playSide, ThaiChessPlaySide::Player2);
    EXPECT_EQ(game.At("b1"), nullptr);
    EXPECT_EQ(game.At("d6"), nullptr);
    EXPECT_TRUE(game.ctrl._data._board._patternDatas.empty());
    EXPECT_EQ(game.ctrl._board.GetPatternData(), nullptr);
}

// The closing move's own position opens the new window. After d5e4 the three earlier records are
// gone and one with count 1 remains, not zero.
TEST(ThaiChessRepetitionTest, CaptureOrPromotionEmptiesTheWindow) {
    FenGame capture;
    capture.PlayAll({"e3e4", "d6d5", "b1d2"});
    EXPECT_EQ(capture.ctrl._data._board._patternDatas.size(), 3u);
    capture.Play("d5e4");
    EXPECT_EQ(PatternCounts(capture), (std::vector<int32_t>{1}));

    FenGame promotion("4k3/8/8/4P3/8/8/8/K7 w");
    promotion.PlayAll({"a1a2", "e8f8", "e5e6"});
    EXPECT_EQ(PatternCounts(promotion), (std::vector<int32_t>{1}));
}

// Live play against a reload of the saved game: the rebuilt window must equal
// the one live play built.
void ExpectSameWindowAfterReload(const FenGame& live) {
    // A separate controller does the loading, so nothing left over from live play can make the
    // windows agree.
    ThaiChessCtrl loaded;
    loaded.Init();
    ASSERT_TRUE(loaded.LoadGame(live.ctrl.Save()));
    const auto& expected = live.ctrl._data._board._patternDatas;
    const auto& actual = loaded._data._board._patternDatas;
    // Sizes must match before the loop indexes both lists. A fatal failure here returns only from
    // this helper, not from the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i]->ToJson(), expected[i]->ToJson()) << "record " << i;
    }
    ASSERT_NE(loaded._board.GetPatternData(), nullptr);
    EXPECT_EQ(loaded._board.GetPatternData()->ToJson(), live.ctrl._board.GetPatternData()->ToJson());
    EXPECT_EQ(loaded.Save(), live.ctrl.Save());  // the grid and records are back at the current position
}

// The two moves before the capture must leave no record. The capture's position comes back with
// d2b1 and the next three recur as well, then a3a4 and a6a5 add new ones: 2 + 2 + 2 + 2 + 1 + 1
// makes ten.
TEST(ThaiChessRepetitionTest, LoadRebuildsTheWindowFromTheLastCapture) {
    FenGame live;
    live.PlayAll({"e3e4", "d6d5", "e4d5"});  // the capture
    live.PlayAll({"b8d7", "b1d2", "d7b8", "d2b1", "b8d7", "b1d2", "d7b8", "a3a4", "a6a5"});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Ten positions since the capture, four of them seen twice.
    EXPECT_EQ(PatternCounts(live), (std::vector<int32_t>{2, 2, 2, 2, 1, 1}));
    ExpectSameWindowAfterReload(live);
}

// With no capture or promotion to stop at, the rebuild has to reach the very first move, giving
// one record for each of the five.
TEST(ThaiChessRepetitionTest, LoadWithoutCaptureRebuildsEveryMove) {
    FenGame live;
    live.PlayAll({"e3e4", "d6d5", "a3a4", "a6a5", "b1d2"});
    EXPECT_EQ(PatternCounts(live), (std::vector<int32_t>{1, 1, 1, 1, 1}));
    ExpectSameWindowAfterReload(live);
}

// Only e5e6 and the two moves after it count. Going back past the promotion would add records for
// a1a2 and e8f8 and give five instead of three.
TEST(ThaiChessRepetitionTest, LoadStopsAtAPromotion) {
    FenGame live("4k3/8/8/4P3/8/8/8/K7 w");
    live.PlayAll({"a1a2", "e8f8", "e5e6", "f8g8", "a2a1"});
    EXPECT_EQ(PatternCounts(live), (std::vector<int32_t>{1, 1, 1}));
    ExpectSameWindowAfterReload(live);
}

}  // namespace
