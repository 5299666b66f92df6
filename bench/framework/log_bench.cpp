// What one log call costs the calling thread, with its level written and
// with its level masked.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/log/TeskLog.h"
#include "framework/log/TeskLogger.h"

namespace {

std::filesystem::path BenchDir() {
    // Worked out once per process. The process id keeps runs at the same time out of each other's
    // folder, and main removes the whole folder at the end.
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("thaichess_log_bench_" + std::to_string(::getpid()));
    return dir;
}

TeskLogInfo Settings(LogLevel mask) {
    TeskLogInfo info;
    info.dirPath = BenchDir().string();
    info.logFlag = static_cast<int32_t>(mask);
    return info;
}

const std::string kLine = "[HandleMsgRes]\tLOGIN_REQ result 1 player 1234567 in 15 ms";

void BM_LogMasked(benchmark::State& state) {
    // Static, so the threads of a run, and the later runs with more threads, share one logger.
    static TeskLogger logger;
    logger.LoadLogInfo(Settings(LogLevel::Error));
    logger.Run();
    for (auto _ : state) logger.Log(LogLevel::Test, kLine);
}
BENCHMARK(BM_LogMasked)->ThreadRange(1, 4);

void BM_LogWritten(benchmark::State& state) {
    static TeskLogger logger;
    // One thread sets the shared logger up. The others wait at the start of the benchmark loop
    // until all threads have reached it, so no line is logged before Run has returned.
    if (state.thread_index() == 0) {
        logger.LoadLogInfo(Settings(LogLevel::Test));
        logger.Run();
    }
    for (auto _ : state) logger.Log(LogLevel::Test, kLine);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (kLine.size() + 32)));
}
BENCHMARK(BM_LogWritten)->ThreadRange(1, 4);

// Through the static log, whose mask is Test only (set in main).
void BM_LogFormatMasked(benchmark::State& state) {
    const std::string name = "LOGIN_REQ";
    for (auto _ : state)
        TeskLog::LogFormat(LogLevel::Error, "[HandleMsgRes]\t{0} result {1} in {2} ms", name, 1, 15);
}
BENCHMARK(BM_LogFormatMasked);

void BM_LogFormatWritten(benchmark::State& state) {
    const std::string name = "LOGIN_REQ";
    for (auto _ : state)
        TeskLog::LogFormat(LogLevel::Test, "[HandleMsgRes]\t{0} result {1} in {2} ms", name, 1, 15);
}
BENCHMARK(BM_LogFormatWritten);

void BM_IsLevelLog(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TeskLog::IsLevelLog(LogLevel::Debug));
}
BENCHMARK(BM_IsLevelLog);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TeskLogInfo info = Settings(LogLevel::Test);
    // A subfolder of its own keeps the static log's files apart from those of the TeskLogger
    // benchmarks.
    info.dirPath = (BenchDir() / "static").string();
    // Has to come before the benchmarks run, since the LogFormat and IsLevelLog ones use the
    // static log without setting it up.
    TeskLog::LoadLogInfo(info);
    TeskLog::Run();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The static log is ended before its folder is deleted.
    TeskLog::Destroy();
    std::error_code error;
    // With the error code passed in, a failed removal is ignored instead of throwing, and the exit
    // code stays 0.
    std::filesystem::remove_all(BenchDir(), error);
    return 0;
}
