// Web service figures: ServerInfo.php throughput and latency with 16
// keep-alive clients on loopback, and the cost of one password check.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/app/ServerRuntime.h"
#include "server/common/PasswordHasher.h"

namespace {

// Temporary directory holding the servers' settings and data, removed again on destruction. The
// process id in its name keeps two benchmark processes running at once from sharing it.
struct BenchDir {
    BenchDir() {
        path = std::filesystem::temp_directory_path() / ("thaichess_web_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before StartServers can read it. The access limit is far above the load: 16 clients with
        // 5000 requests make 80000 an iteration.
        std::ofstream(path / "settings.json")
            << R"({"scrypt":{"n":1024},"rateLimits":{"accessPerMinute":100000000}})";
    }
    ~BenchDir() {
        // The overload with an error code reports failure without throwing, and an exception
        // leaving a destructor would end the process.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

void BM_ServerInfoKeepAlive(benchmark::State& state) {
    const int clients = int(state.range(0));
    const int perClient = int(state.range(1));
    // Declared before `servers`, hence destroyed after it: the directory stays in place for as
    // long as the servers exist.
    BenchDir dir;
    ServerConfig config;
    config.dataDir = dir.path / "data";
    config.settingsFile = dir.path / "settings.json";
    config.webPort = config.adminPort = config.idpPort = 0;
    auto servers = StartServers(config);
    const int port = servers->Ports().web;

    for (auto _ : state) {
        // Each thread writes to its own element and the outer vector never changes size meanwhile,
        // so the latencies need no lock. `failures` is shared by the threads and is therefore
        // atomic.
        std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < clients; ++c) {
            // `c` is captured by value because the loop goes on changing it while the threads run;
            // the references stay valid because the threads are joined in this scope.
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                auto& mine = latencies[size_t(c)];
                mine.reserve(size_t(perClient));
                for (int i = 0; i < perClient; ++i) {
                    auto t0 = std::chrono::steady_clock::now();
                    auto res = client.Get("/ServerInfo.php?ct=0&v=1.1.10");
                    auto t1 = std::chrono::steady_clock::now();
                    // A failed request still records its time below, so requests_per_s counts
                    // attempts and has to be read together with `failures`.
                    if (!res || res->status != 200) ++failures;
                    mine.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                }
            });
        }
        for (auto& t : threads) t.join();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        std::vector<double> all;
        for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
        std::sort(all.begin(), all.end());
        state.counters["requests_per_s"] = double(all.size()) / seconds;
        state.counters["median_us"] = all[all.size() / 2];
        // With 80000 sorted values the median is at index 40000 and this one at 79200. Multiplying
        // before dividing keeps the integer division exact enough, and at least one request is
        // needed for either index to exist.
        state.counters["p99_us"] = all[all.size() * 99 / 100];
        state.counters["failures"] = failures.load();
    }
    servers->Stop();
}
BENCHMARK(BM_ServerInfoKeepAlive)
    ->Args({16, 5000})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PasswordCheck(benchmark::State& state) {
    // The shift turns the argument into N: 15 gives 32768 and 10 gives 1024. Hashing happens once,
    // before the loop, so that only Verify is timed.
    PasswordHasher hasher(PasswordHasher::Params{uint64_t(1) << state.range(0), 8, 1});
    std::string hash = hasher.Hash("benchmark-password");
    for (auto _ : state) benchmark::DoNotOptimize(hasher.Verify("benchmark-password", hash));
}
// 15 = the default setting (N = 2^15); 10 = the tests' setting.
BENCHMARK(BM_PasswordCheck)->Arg(15)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
