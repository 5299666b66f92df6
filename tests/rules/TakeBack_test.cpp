#include <gtest/gtest.h>

#include <string>

#include "RulesTestSupport.h"
#include "framework/json/TeskJson.h"
#include "rules/ThaiChessRandom.h"

namespace {

// Plays random legal moves, the side to move starting a count now and then,
// and after every action takes it back and compares the whole state with the
// one before it; then plays the action again and goes on. Every few hundred
// moves the game is saved and loaded, so the take-back records rebuilt by the
// loader are exercised too.
class RandomTakeBack {
public:
    static constexpr int32_t kMaxGameMoves = 160;

    explicit RandomTakeBack(uint64_t seed) : _random(seed) { _ctrl.Init(); }

    // Plays until `totalMoves` moves have been made over as many games as it takes.
    void Run(int32_t totalMoves) {
        NewGame();
        while (_moves < totalMoves) {
            ASSERT_TRUE(_ctrl.StartTurn());
            // Random play wanders for long with little material left; a
            // fresh game keeps the states compared small.
            if (_ctrl._data._end != ThaiChessEnd::None || _ctrl._board.GetMoveCount() >= kMaxGameMoves) {
                ++_games;
                NewGame();
                continue;
            }
            if (_random.Range(0, 4) == 0) TryCountStart();
            if (::testing::Test::HasFatalFailure()) return;
            PlayAndTakeBack();
            if (::testing::Test::HasFatalFailure()) return;
            if (++_moves % 250 == 0) Reload();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    int32_t Games() const { return _games; }
    int32_t CountStarts() const { return _countStarts; }
    int32_t Captures() const { return _captures; }

private:
    // Every other game starts without pawns, so that counts can start and
    // lone Kings come about.
    void NewGame() {
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Load(
            _ctrl, _games % 2 ? "rnsmksnr/8/8/8/8/8/8/RNSKMSNR w" : ThaiChessFen::START_FEN, error));
    }

    void TryCountStart() {
        const ThaiChessPlaySide side = _ctrl._data._turnPlaySide;
        int32_t limit = 0;
        int32_t number = 0;
        if (_ctrl.CanStartDrawCount(side, limit, number) == CountingType::None) return;
        const std::string before = StateDump(_ctrl);
        ASSERT_NE(_ctrl.StartRecordedDrawCount(side), CountingType::None);
        ++_countStarts;
        const std::string after = StateDump(_ctrl);
        std::shared_ptr<ChessActionData> action;
        ASSERT_TRUE(_ctrl.RollbackAction(action));
        ASSERT_EQ(action->_type, ChessActionType::Counting);
        ASSERT_TRUE(StateDump(_ctrl) == before) << "count start at move " << _moves;
        ASSERT_NE(_ctrl.StartRecordedDrawCount(side), CountingType::None);
        ASSERT_TRUE(StateDump(_ctrl) == after);
    }

    void PlayAndTakeBack() {
        const auto index =
            static_cast<size_t>(_random.Range(0, static_cast<int32_t>(_ctrl._movableDatas.size())));
        const ChessMoveData move = _ctrl._movableDatas[index];
        if (move._killChessData) ++_captures;
        const std::string before = StateDump(_ctrl);
        ASSERT_TRUE(_ctrl.MoveChess(move));
        _ctrl.EndTurn();
        ASSERT_TRUE(_ctrl.StartTurn());  // may end the game
        const std::string after = StateDump(_ctrl);

        std::shared_ptr<ChessActionData> action;
        ASSERT_TRUE(_ctrl.RollbackAction(action));
        ASSERT_EQ(action->_type, ChessActionType::Move);
        _ctrl.ClearEnd();
        ASSERT_TRUE(_ctrl.StartTurn());
        ASSERT_TRUE(StateDump(_ctrl) == before)
            << "move " << _moves << " " << ThaiChessNotation::MoveDataText(move) << "\nbefore " << before
            << "\nafter take-back " << StateDump(_ctrl);

        ASSERT_TRUE(_ctrl.MoveChess(*_ctrl.GetMoveData(move._chessData->_id, move._toX, move._toY)));
        _ctrl.EndTurn();
        ASSERT_TRUE(_ctrl.StartTurn());
        ASSERT_TRUE(StateDump(_ctrl) == after);
    }

    void Reload() {
        const JsonNode saved = _ctrl.Save();
        const std::string before = StateDump(_ctrl);
        std::string reason;
        ASSERT_TRUE(_ctrl.LoadGame(saved, reason)) << reason;
        ASSERT_TRUE(StateDump(_ctrl) == before);
    }

    ThaiChessCtrl _ctrl;
    ThaiChessRandom _random;
    int32_t _moves = 0;
    int32_t _games = 0;
    int32_t _countStarts = 0;
    int32_t _captures = 0;
};

TEST(RandomTakeBackTest, EveryActionTakenBackRestoresTheExactState) {
    for (const uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        RandomTakeBack run(seed);
        run.Run(3000);
        if (::testing::Test::HasFatalFailure()) return;
        // The series went through what the records must restore.
        EXPECT_GT(run.Games(), 1);
        EXPECT_GT(run.CountStarts(), 0);
        EXPECT_GT(run.Captures(), 100);
    }
}

// Taking back a whole game action by action from its end returns to the
// starting position with an empty window, whether the records were made in
// live play or rebuilt by the loader.
TEST(RandomTakeBackTest, AWholeGameTakenBackReturnsToTheStart) {
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reloaded" : "live");
        FenGame game;
        ThaiChessRandom random(7);
        ASSERT_TRUE(game.ctrl.StartTurn());
        const std::string start = StateDump(game.ctrl);
        for (int32_t i = 0; i < 300 && game.ctrl._data._end == ThaiChessEnd::None; ++i) {
            if (random.Range(0, 3) == 0) game.ctrl.StartRecordedDrawCount(game.ctrl._data._turnPlaySide);
            const auto& moves = game.ctrl._movableDatas;
            ASSERT_TRUE(game.ctrl.MoveChess(
                moves[static_cast<size_t>(random.Range(0, static_cast<int32_t>(moves.size())))]));
            game.ctrl.EndTurn();
            ASSERT_TRUE(game.ctrl.StartTurn());
        }
        if (reload) {
            ASSERT_TRUE(game.ctrl.LoadGame(game.ctrl.Save()));
        }
        std::shared_ptr<ChessActionData> action;
        while (!game.ctrl._data._board._histActionDatas.empty())
            ASSERT_TRUE(game.ctrl.RollbackAction(action));
        game.ctrl.ClearEnd();
        // A loaded game cannot know the count that ran before a count start;
        // a start with no count before it comes back exactly.
        ASSERT_TRUE(game.ctrl.StartTurn());
        EXPECT_TRUE(StateDump(game.ctrl) == start);
        EXPECT_TRUE(game.ctrl._undoDatas.empty());
    }
}

}  // namespace
