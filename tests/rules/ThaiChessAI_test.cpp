/*
 * Checks how the computer player picks its move and how the seeded random source behaves. The
 * fixture fills the controller's legal-move list by hand, so the choice can be tested on lists of
 * exact length and order without a real position; the later tests play real positions through
 * StartTurn, MoveChess and EndTurn. The random source is passed in as a callable, which lets a
 * test record its ranges, force a value or fail when it is called. Expected results are indices
 * into the controller's own list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "RulesTestSupport.h"
#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessRandom.h"

namespace {

using T = ThaiChessType;

// A controller whose legal-move list is set by hand: one mover and, per move,
// the type of the captured piece (None for a quiet move).
class AIMoveListTest : public ::testing::Test {
protected:
    // Each move holds a raw pointer to its victim, so _victims owns those pieces and both lists
    // are emptied together. Growing _victims moves only the unique_ptrs, so the pieces already
    // pointed to stay where they are.
    void SetMoves(const std::vector<T>& victims) {
        _victims.clear();
        ctrl._movableDatas.clear();
        for (size_t i = 0; i < victims.size(); ++i) {
            ChessData* victim = nullptr;
            if (victims[i] != T::None) {
                _victims.push_back(std::make_unique<ChessData>());
                victim = _victims.back().get();
                victim->_type = victims[i];
                victim->_id = static_cast<uint32_t>(100 + i);
            }
            // Targets run along the files and then up the ranks, so index 9 lands on (1,1) and no
            // two of the first 64 moves share a square.
            ctrl._movableDatas.emplace_back(&_mover, 0, 0, static_cast<int32_t>(i % 8),
                                            static_cast<int32_t>(i / 8), victim);
        }
    }

    // The index of the chosen move, or -1 for none.
    int Choose(ThaiChessAI& ai) {
        ai.Init(ctrl);
        const ChessMoveData* move = ai.GetAIMoveData();
        // The subtraction gives an index only because the AI returns a pointer into _movableDatas;
        // a pointer to a copy would make it meaningless.
        return move ? static_cast<int>(move - ctrl._movableDatas.data()) : -1;
    }

    ThaiChessCtrl ctrl;
    ChessData _mover;
    std::vector<std::unique_ptr<ChessData>> _victims;
};

// Captures are judged by their place in the list, not by value. With Queen at 1 and Bishop at 2
// the Bishop wins as the later one, while a Rook or Knight ends the search where it is met.
TEST_F(AIMoveListTest, CaptureChoice) {
    struct Case {
        std::vector<T> victims;
        int expected;
    };
    const Case cases[] = {
        {{T::None, T::Queen, T::Bishop}, 2},   // the last capture that is not a Rook or Knight
        {{T::Bishop, T::Knight, T::Rook}, 1},  // the first Rook or Knight capture, at once
        {{T::Rook, T::Knight}, 0},
        {{T::Pawn, T::None, T::None}, 0},
        {{T::None, T::Pawn, T::Queen, T::None}, 2},
    };
    // A random source that must not be consulted when a capture exists.
    ThaiChessAI ai([](int32_t, int32_t) -> int32_t {
        ADD_FAILURE() << "random pick with a capture available";
        return 0;
    });
    for (const Case& c : cases) {
        SetMoves(c.victims);
        EXPECT_EQ(Choose(ai), c.expected);
    }
}

// The upper bound passed is one less than the move count, and the range excludes it. Three moves
// ask for (0, 2), whose highest value is 1, so index 2 is out of reach. A single move asks for (0,
// 0); the source then answers -1 and the AI still returns move 0.
TEST_F(AIMoveListTest, RandomPickNeverTakesTheLastMove) {
    std::vector<std::pair<int32_t, int32_t>> calls;
    ThaiChessAI ai([&calls](int32_t low, int32_t high) {
        calls.emplace_back(low, high);
        return high - 1;  // the highest value the range allows
    });
    SetMoves({T::None, T::None, T::None});
    EXPECT_EQ(Choose(ai), 1);
    SetMoves({T::None});
    EXPECT_EQ(Choose(ai), 0);
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {0, 0}}));

    SetMoves({});
    EXPECT_EQ(Choose(ai), -1);
}

TEST_F(AIMoveListTest, SeededPicksCoverAllButTheLastMove) {
    ThaiChessRandom random(3);
    ThaiChessAI ai([&random](int32_t low, int32_t high) { return random.Range(low, high); });
    SetMoves({T::None, T::None, T::None});
    std::set<int> chosen;
    // Two hundred draws from the range (0, 2) are enough for this seed to show both 0 and 1; index
    // 2 must stay absent.
    for (int i = 0; i < 200; ++i) chosen.insert(Choose(ai));
    EXPECT_EQ(chosen, (std::set<int>{0, 1}));
}

TEST_F(AIMoveListTest, OutOfRangeSourceFallsBackToTheFirstMove) {
    ThaiChessAI ai([](int32_t, int32_t) { return 99; });
    SetMoves({T::None, T::None, T::None});
    EXPECT_EQ(Choose(ai), 0);
}

TEST(ThaiChessAITest, StartsTheCountItMayStartBeforeMoving) {
    struct Case {
        const char* fen;
        CountingType started;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/R3K3 b", CountingType::Piece},   // lone King: piece counting first
        {"6nk/8/8/8/8/8/8/R3K3 b", CountingType::Board},  // no pawns left: board counting
        {"7k/8/8/8/8/8/8/R3K3 w", CountingType::Board},
        {ThaiChessFen::START_FEN.data(), CountingType::None},
    };
    // Init comes before StartTurn, so the AI has to read the turn and position when it is asked,
    // not when it is set up. The controller's _countingType is compared as well, since the
    // returned value alone would not prove that the count began.
    for (const Case& c : cases) {
        FenGame game(c.fen);
        ThaiChessAI ai([](int32_t low, int32_t) { return low; });
        ai.Init(game.ctrl);
        ASSERT_TRUE(game.ctrl.StartTurn());
        EXPECT_EQ(ai.StartDrawCountIfAllowed(), c.started) << c.fen;
        EXPECT_EQ(game.ctrl._data._countingType, c.started) << c.fen;
    }
}

TEST(ThaiChessAITest, PlaysOnlyLegalMovesOfTheController) {
    FenGame game;
    ThaiChessAI ai;  // seeded by the operating system
    ai.Init(game.ctrl);
    for (int ply = 0; ply < 60; ++ply) {
        ASSERT_TRUE(game.ctrl.StartTurn());
        if (game.ctrl._data._end != ThaiChessEnd::None) break;
        const ChessMoveData* move = ai.GetAIMoveData();
        ASSERT_NE(move, nullptr);
        // Comparing pointers rather than squares proves the move is the very element the
        // controller holds for that piece and target.
        ASSERT_EQ(game.ctrl.GetMoveData(move->_chessData->_id, move->_toX, move->_toY), move);
        ASSERT_TRUE(game.ctrl.MoveChess(*move));
        game.ctrl.EndTurn();
    }
}

// Range includes its lower bound and excludes its upper one, so Range(-3, 5) yields -3 to 4. When
// the upper bound is not above the lower, the lower is returned, as for (4, 4) and (4, 1).
TEST(ThaiChessRandomTest, SameSeedSameSequenceWithinBounds) {
    ThaiChessRandom a(9);
    ThaiChessRandom b(9);
    ThaiChessRandom c(10);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int32_t value = a.Range(-3, 5);
        EXPECT_EQ(value, b.Range(-3, 5));
        EXPECT_GE(value, -3);
        EXPECT_LT(value, 5);
        differs = differs || value != c.Range(-3, 5);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(4, 4), 4);
    EXPECT_EQ(a.Range(4, 1), 4);
    EXPECT_EQ(a.Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
}

}  // namespace
