// Speed of the fast position used by search: perft (leaves per second, the
// last ply counted from the legal-move list, as engines' perft does), legal
// move generation, and one make / unmake pair.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchPositions.h"
#include "rules/search/SearchPosition.h"

namespace {

using BenchSupport::kPositions;

// A FEN that is refused marks the benchmark as skipped, so the caller's timed loop runs no
// iterations.
search::Position Load(int index, benchmark::State& state) {
    search::Position position;
    std::string error;
    if (!position.SetFromFen(kPositions[index], error)) state.SkipWithError(error.c_str());
    return position;
}

void BM_FastPerft(benchmark::State& state) {
    search::Position position = Load(static_cast<int>(state.range(0)), state);
    const int depth = static_cast<int>(state.range(1));
    uint64_t nodes = 0;
    for (auto _ : state) {
        // The position is not reloaded between iterations, so each count starts from what the
        // previous Perft left; nodes keeps the count of one iteration, which the rate below
        // multiplies by their number.
        nodes = position.Perft(depth);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nps"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FastPerft)
    ->Args({0, 5})
    ->Args({0, 6})
    ->Args({1, 4})
    ->Args({2, 4})
    ->Args({3, 5})
    ->ArgNames({"position", "depth"})
    ->Unit(benchmark::kMillisecond);

void BM_GenerateLegal(benchmark::State& state) {
    const search::Position position = Load(static_cast<int>(state.range(0)), state);
    // One list serves all iterations, which keeps its construction out of the timing.
    search::MoveList moves;
    for (auto _ : state) {
        position.GenerateLegal(moves);
        benchmark::DoNotOptimize(moves.Size());
    }
    state.counters["legal_moves"] = moves.Size();
}
BENCHMARK(BM_GenerateLegal)->DenseRange(0, 3)->ArgName("position")->Unit(benchmark::kNanosecond);

void BM_MakeUnmake(benchmark::State& state) {
    search::Position position = Load(static_cast<int>(state.range(0)), state);
    search::MoveList moves;
    // Generated once: the moves stay legal for the whole loop because each one is taken back
    // before the next is made.
    position.GenerateLegal(moves);
    int index = 0;
    for (auto _ : state) {
        position.MakeMove(moves[index]);
        position.UnmakeMove();
        // Steps through the list in turn, so that the time is an average over the position's
        // different moves, not the cost of one.
        index = index + 1 == moves.Size() ? 0 : index + 1;
    }
    // Reading the key afterwards gives the make and unmake pairs a visible result, so the compiler
    // cannot drop them.
    benchmark::DoNotOptimize(position.Key());
}
BENCHMARK(BM_MakeUnmake)->DenseRange(0, 3)->ArgName("position")->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
