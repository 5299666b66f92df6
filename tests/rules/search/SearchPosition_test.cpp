// Make / unmake, keys, the count and the end test of the fast position,
// followed move by move beside the rules engine.
#include <gtest/gtest.h>

#include "SearchTestSupport.h"

namespace {

using search::Move;
using search::Position;

search::Counting CountingOf(const ChessGameData& data) {
    search::Counting counting;
    if (!data.IsCounting()) return counting;
    counting.type = data._countingType;
    counting.side = data._countingPlaySide == ThaiChessPlaySide::Player2 ? search::Black : search::White;
    counting.limit = data._countingCount;
    counting.number = data._countingNum;
    return counting;
}

// Random games played by the controller, with the computer's counting rule,
// and the same moves made on the fast position: at every turn start both
// agree on the end (checkmate, stalemate, count reached, bare material,
// third repetition) and its winner, on the count number, and the key made
// incrementally equals the key computed from scratch. Unmaking every move
// then gives back the starting position exactly.
TEST(SearchPositionTest, FollowsTheRulesEngineThroughWholeGames) {
    ThaiChessRandom random(7);
    int ends[16] = {};
    for (int game = 0; game < 60; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        ThaiChessCtrl ctrl;
        ctrl.Init();
        ctrl.LoadDefault();
        Position position = Position::Start();
        const std::string startFen = position.Fen();
        const uint64_t startKey = position.Key();
        for (int ply = 0; ply < 600; ++ply) {
            ASSERT_TRUE(ctrl.StartTurn());
            const search::EndVerdict verdict = position.EndAtTurnStart();
            ASSERT_EQ(verdict.end, ctrl._data._end) << position.Fen() << " ply " << ply;
            ASSERT_EQ(verdict.winner, ctrl._data._winPlaySide);
            if (ctrl._data._end != ThaiChessEnd::None) {
                ++ends[static_cast<int>(ctrl._data._end) & 15];
                break;
            }
            if (ctrl.StartAllowedDrawCount(ctrl._data._turnPlaySide) != CountingType::None) {
                position.SetCounting(CountingOf(ctrl._data));
            }
            // Prefer captures a little so that games reach the endings.
            const ChessMoveData* chosen =
                &ctrl._movableDatas[random.Range(0, static_cast<int32_t>(ctrl._movableDatas.size()))];
            for (const ChessMoveData& moveData : ctrl._movableDatas) {
                if (moveData._killChessData && random.Range(0, 3) == 0) chosen = &moveData;
            }
            std::string text = ThaiChessNotation::MoveDataText(*chosen);
            const Move move = position.FindLegalMove(text);
            ASSERT_FALSE(move.IsNone()) << text;
            ASSERT_EQ(move.IsPromotion(), chosen->_isPromote);
            ASSERT_EQ(position.IsCapture(move), chosen->_killChessData != nullptr);
            ASSERT_TRUE(ctrl.MoveChess(*chosen));
            ctrl.EndTurn();
            position.MakeMove(move);
            ASSERT_EQ(position.Key(), position.ComputeKey());
            ASSERT_EQ(position.CountingState().number, ctrl._data._countingNum);
            std::string fen;
            std::string error;
            ASSERT_TRUE(ThaiChessFen::Write(ctrl._data, fen, error));
            ASSERT_EQ(position.Fen().substr(0, position.Fen().find(' ')), fen.substr(0, fen.find(' ')));
        }
        const int made = position.MovesMade();
        for (int i = 0; i < made; ++i) position.UnmakeMove();
        EXPECT_EQ(position.Fen(), startFen);
        EXPECT_EQ(position.Key(), startKey);
    }
    // The games must reach the ends the test is about.
    EXPECT_GT(ends[static_cast<int>(ThaiChessEnd::Checkmate)], 0);
    EXPECT_GT(ends[static_cast<int>(ThaiChessEnd::Stalemate)], 0);
    EXPECT_GT(ends[static_cast<int>(ThaiChessEnd::HonorDrawReach)], 0);
}

TEST(SearchPositionTest, ThirdOccurrenceWithinTheWindowIsARepetition) {
    Position position;
    std::string error;
    ASSERT_TRUE(position.SetFromFen("3k4/8/8/8/8/8/8/R2K4 w - - 0 1", error)) << error;
    const char* shuffle[] = {"a1a2", "d8e8", "a2a1", "e8d8"};
    std::vector<int> counts;
    for (int round = 0; round < 2; ++round) {
        for (const char* text : shuffle) {
            position.MakeMove(position.FindLegalMove(text));
            counts.push_back(position.RepetitionCount());
        }
    }
    // The set position itself was reached by no move, so it is not counted.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    position.MakeMove(position.FindLegalMove("a1a2"));
    EXPECT_EQ(position.RepetitionCount(), 3);
    EXPECT_EQ(position.EndAtTurnStart().end, ThaiChessEnd::RepeatExceed);
    position.UnmakeMove();
    EXPECT_EQ(position.RepetitionCount(), 2);
}

TEST(SearchPositionTest, CaptureOrPromotionClosesTheWindow) {
    Position position;
    std::string error;
    ASSERT_TRUE(position.SetFromFen("3k4/8/8/P7/8/8/7r/R2K4 w - - 0 1", error)) << error;
    position.MakeMove(position.FindLegalMove("a1a2"));
    position.MakeMove(position.FindLegalMove("h2h3"));
    position.MakeMove(position.FindLegalMove("a5a6m"));
    EXPECT_EQ(position.RepetitionCount(), 1);
    EXPECT_EQ(search::KindOf(position.PieceOn(search::MakeSquare(0, 5))), search::PromotedPawn);
    position.UnmakeMove();
    EXPECT_EQ(search::KindOf(position.PieceOn(search::MakeSquare(0, 4))), search::Pawn);
    EXPECT_EQ(position.Key(), position.ComputeKey());
}

TEST(SearchPositionTest, MoveTextsAreReadStrictly) {
    Position position;
    std::string error;
    ASSERT_TRUE(position.SetFromFen("3k4/8/8/P7/8/8/8/R2K4 w - - 0 1", error)) << error;
    struct Case {
        const char* text;
        bool legal;
    };
    const Case cases[] = {
        {"a5a6m", true},  {"a5a6", true},  // a promotion, with or without its suffix
        {"a1a4m", false},                  // a suffix on a move that does not promote
        {"a5a6q", false}, {"a1a9", false}, {"i1a2", false},
        {"a1", false},    {"", false},     {"a1a5", false},  // blocked by the own pawn
        {"d1d2", true},   {"d1e1", true},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(!position.FindLegalMove(testCase.text).IsNone(), testCase.legal) << testCase.text;
    }
    EXPECT_EQ(position.FindLegalMove("a5a6").Text(), "a5a6m");
}

TEST(SearchPositionTest, RefusesRecordsItCannotHold) {
    struct Case {
        const char* fen;
        bool accepted;
    };
    const Case cases[] = {
        {"3k4/8/8/8/8/8/8/3K4 w - - 0 1", true},
        {"3k4/8/8/8/8/8/8/3K4 x - - 0 1", false},
        {"3k4/8/8/8/8/8/8/8 w - - 0 1", false},
        {"3k4/8/P7/8/8/8/8/3K4 w - - 0 1", false},
        {"not a fen", false},
    };
    for (const Case& testCase : cases) {
        Position position;
        std::string error;
        EXPECT_EQ(position.SetFromFen(testCase.fen, error), testCase.accepted)
            << testCase.fen << " " << error;
        if (!testCase.accepted) {
            EXPECT_FALSE(error.empty());
        }
    }
    // A loaded record may hold what no FEN can: two pieces on one square.
    ChessGameData data;
    std::string error;
    ASSERT_TRUE(ThaiChessFen::Read("3k4/8/8/8/8/8/8/R2K4 w - - 0 1", data, error));
    data._board._p1Data._chessDatas.back()->_x = 3;
    Position position;
    EXPECT_FALSE(position.SetFromGame(data, error));
    EXPECT_NE(error.find("two pieces"), std::string::npos) << error;
}

}  // namespace
