/*
 * Times the rules controller at its main jobs: starting a turn, playing and undoing a move,
 * counting perft, a whole computer move and loading a saved game. Each benchmark builds its own
 * controller, initialises it and then loads a position or game, with this setup outside the timed
 * loop. StartTurn provides the legal moves that the move benchmarks draw on, so it runs before the
 * first MoveChess. The random generators have fixed seeds, so repeated runs draw from the same
 * sequence.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BenchPositions.h"
#include "framework/json/TeskJson.h"
#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessPerft.h"
#include "rules/ThaiChessRandom.h"

namespace {

using BenchSupport::kPositions;

// A FEN that does not load marks the benchmark as skipped; the caller's timed loop then runs no
// iterations, though the code after it still executes.
void LoadPosition(ThaiChessCtrl& ctrl, const char* fen, benchmark::State& state) {
    ctrl.Init();
    std::string error;
    if (!ThaiChessFen::Load(ctrl, fen, error)) state.SkipWithError(error.c_str());
}

// The turn start of the frame loop: legal moves, check flag, end test.
void BM_StartTurn(benchmark::State& state) {
    ThaiChessCtrl ctrl;
    LoadPosition(ctrl, kPositions[state.range(0)], state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ctrl.StartTurn());
        benchmark::DoNotOptimize(ctrl._movableDatas.data());
    }
    state.counters["legal_moves"] = static_cast<double>(ctrl._movableDatas.size());
}
BENCHMARK(BM_StartTurn)
    ->DenseRange(0, 3)
    ->ArgName("position")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One move played and taken back with the controller, cycling through every
// legal move of the position (captures and, in the middle games, the
// repetition window they close included).
void BM_MoveAndTakeBack(benchmark::State& state) {
    ThaiChessCtrl ctrl;
    LoadPosition(ctrl, kPositions[state.range(0)], state);
    if (!ctrl.StartTurn()) state.SkipWithError("no turn start");
    // A copy, so that the cycle does not depend on what playing and undoing do to the controller's
    // own list.
    const ChessMoveDatas moves = ctrl._movableDatas;
    size_t index = 0;
    std::shared_ptr<ChessActionData> action;
    for (auto _ : state) {
        const ChessMoveData& move = moves[index];
        // Wraps without a division: with 23 moves, index 22 is followed by 0.
        index = index + 1 == moves.size() ? 0 : index + 1;
        benchmark::DoNotOptimize(ctrl.MoveChess(move));
        benchmark::DoNotOptimize(ctrl.RollbackAction(action));
        // Emptied every round so that undone actions cannot pile up and make later iterations
        // dearer than early ones.
        ctrl._data._board._redoActionDatas.clear();
    }
    state.counters["legal_moves"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_MoveAndTakeBack)
    ->DenseRange(0, 3)
    ->ArgName("position")
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Perft5(benchmark::State& state) {
    ThaiChessCtrl ctrl;
    LoadPosition(ctrl, kPositions[0], state);
    ThaiChessPerft perft(ctrl._board);
    uint64_t nodes = 0;
    for (auto _ : state) {
        // A count without a value becomes 0 and so fails the check after the loop.
        nodes = perft.Count(ThaiChessPlaySide::Player1, 5).value_or(0);
        benchmark::DoNotOptimize(nodes);
    }
    if (nodes != 6223994) state.SkipWithError("wrong perft 5 count");
    state.counters["nodes"] = static_cast<double>(nodes);
    // The rate multiplies one iteration's nodes by the iterations: 3 runs give 18671982 nodes over
    // the total time.
    state.counters["nodes_per_second"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Perft5)->Unit(benchmark::kMillisecond)->Iterations(3);

// A whole computer move: turn start, count decision, choice, move, end of turn.
void BM_ComputerMove(benchmark::State& state) {
    ThaiChessCtrl ctrl;
    ctrl.Init();
    ThaiChessRandom random(1);
    ThaiChessAI ai([&random](int32_t low, int32_t high) { return random.Range(low, high); });
    ai.Init(ctrl);
    ctrl.LoadDefault();
    for (auto _ : state) {
        ctrl.StartTurn();
        if (ctrl._data._end != ThaiChessEnd::None) {
            // Reloading the start position after a finished game is not timed, but the round still
            // counts as an iteration.
            state.PauseTiming();
            ctrl.LoadDefault();
            state.ResumeTiming();
            continue;
        }
        ai.StartDrawCountIfAllowed();
        ctrl.MoveChess(*ai.GetAIMoveData());
        ctrl.EndTurn();
    }
}
BENCHMARK(BM_ComputerMove)->Unit(benchmark::kMicrosecond);

// Loading a saved game of 120 moves, which replays its repetition window.
void BM_LoadGame(benchmark::State& state) {
    ThaiChessCtrl source;
    source.Init();
    source.LoadDefault();
    ThaiChessRandom random(5);
    ThaiChessAI ai([&random](int32_t low, int32_t high) { return random.Range(low, high); });
    ai.Init(source);
    // The ply test comes first, so no turn is started after the 120th move; a game that ends
    // sooner is saved shorter.
    for (int ply = 0; ply < 120 && source.StartTurn() && source._data._end == ThaiChessEnd::None; ++ply) {
        source.MoveChess(*ai.GetAIMoveData());
        source.EndTurn();
    }
    const std::string text = TeskJson::ToText(source.Save());
    ThaiChessCtrl loaded;
    loaded.Init();
    for (auto _ : state) {
        // Parsing the text is part of the measured time, while writing it is not.
        benchmark::DoNotOptimize(loaded.LoadGame(TeskJson::Parse(text)));
    }
    state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
