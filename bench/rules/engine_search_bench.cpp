// Speed of the computer's search: nodes per second and the depth reached in
// one second from the start and from three middle games (one iteration each,
// as a move of the strongest level at 1 s per move), and the time to a fixed
// depth. Run on a quiet machine: the figures depend on the load.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "bench/support/BenchPositions.h"
#include "rules/ThaiChessRandom.h"
#include "rules/search/Searcher.h"

namespace {

using BenchSupport::kPositions;

void RunSearch(benchmark::State& state, const search::SearchSettings& settings) {
    search::Position position;
    std::string error;
    if (!position.SetFromFen(kPositions[state.range(0)], error)) state.SkipWithError(error.c_str());
    const std::atomic<bool> stop{false};
    search::SearchOutcome outcome;
    for (auto _ : state) {
        search::Searcher searcher(16);
        ThaiChessRandom random(1);
        outcome = searcher.Run(
            position, settings, stop, [](const search::SearchInfo&) {}, random);
        benchmark::DoNotOptimize(outcome.best);
    }
    state.counters["depth"] = outcome.depth;
    state.counters["nodes"] = static_cast<double>(outcome.nodes);
    state.counters["nps"] =
        benchmark::Counter(static_cast<double>(outcome.nodes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SearchOneSecond(benchmark::State& state) {
    search::SearchSettings settings;
    settings.timeMs = 1000;
    RunSearch(state, settings);
}
BENCHMARK(BM_SearchOneSecond)
    ->DenseRange(0, 3)
    ->ArgName("position")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SearchToDepth(benchmark::State& state) {
    search::SearchSettings settings;
    settings.maxDepth = static_cast<int>(state.range(1));
    RunSearch(state, settings);
}
BENCHMARK(BM_SearchToDepth)
    ->Args({0, 9})
    ->Args({1, 9})
    ->Args({2, 9})
    ->Args({3, 9})
    ->ArgNames({"position", "depth"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
