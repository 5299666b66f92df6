// thaichess-master-load: logs in N scripted clients through the web service
// and the master, then sends a realistic mix of requests at a fixed rate per
// client and reports logins per second, request throughput, answer latency
// (p50/p99) and the server's memory.
//
//   thaichess-master-load --clients 1000 --rate 10 --seconds 20
//       --web http://127.0.0.1:7580 --admin http://127.0.0.1:7581
//       --admin-token-file DATA/admin.token --master-port 7530 --server-pid PID
// (bench/master/run_master_load.sh starts a server and runs it).
#include <sys/resource.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include <CLI/CLI.hpp>
#include <asio/executor_work_guard.hpp>

#include "framework/util/TeskHash.h"
#include "tools/master-load/LoadClient.h"
#include "tools/master-load/WebLogin.h"

namespace {

// Raises the soft limit on open files to the hard one, as each client holds a socket of its own.
// If the system refuses, the run goes on with the old limit.
void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// VmRSS and VmHWM of a process in KiB (0 when unknown).
std::pair<long, long> ProcessMemory(int pid) {
    // Without such a process the file does not open, the loop below does not run and both values
    // stay 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long rss = 0, hwm = 0;
    std::string key;
    // Reads word by word: after "VmRSS:" the next word is the number, and units and other entries
    // pass by as keys that match nothing.
    while (status >> key) {
        if (key == "VmRSS:") status >> rss;
        if (key == "VmHWM:") status >> hwm;
    }
    return {rss, hwm};
}

// Returns the first line without its line break. An unreadable file gives an empty token, which
// main turns down.
std::string ReadToken(const std::string& file) {
    std::ifstream in(file);
    std::string token;
    std::getline(in, token);
    return token;
}

// Web logins waiting for a worker.
struct LoginQueue {
    // Guards both items and closed; whoever changes either signals ready afterwards.
    std::mutex lock;
    std::condition_variable ready;
    // Each client with the client id that its web login has to name.
    std::deque<std::pair<std::shared_ptr<LoadClient>, std::string>> items;
    bool closed = false;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Load generator for the master server (through the web login)");
    int clients = 100, loginThreads = 16, ioThreads = 4, serverPid = 0, seconds = 20;
    double rate = 10;
    std::string web = "http://127.0.0.1:7580", admin = "http://127.0.0.1:7581", tokenFile, token;
    std::string masterHost = "127.0.0.1", connectStr = "thaichess-1", runId = "run";
    int masterPort = 7530;
    app.add_option("--clients", clients, "concurrent clients")->capture_default_str();
    app.add_option("--rate", rate, "requests per client per second")->capture_default_str();
    app.add_option("--seconds", seconds, "length of the measured phase")->capture_default_str();
    app.add_option("--web", web, "web service address")->capture_default_str();
    app.add_option("--admin", admin, "admin listener address")->capture_default_str();
    app.add_option("--admin-token-file", tokenFile, "file holding the admin token");
    app.add_option("--admin-token", token, "the admin token");
    app.add_option("--master-host", masterHost)->capture_default_str();
    app.add_option("--master-port", masterPort)->capture_default_str();
    app.add_option("--connect-str", connectStr)->capture_default_str();
    app.add_option("--login-threads", loginThreads, "parallel web logins")->capture_default_str();
    app.add_option("--io-threads", ioThreads, "socket threads of the generator")->capture_default_str();
    app.add_option("--server-pid", serverPid, "server process whose memory is reported");
    app.add_option("--run-id", runId, "device-id prefix (the same prefix reuses the guest accounts)");
    CLI11_PARSE(app, argc, argv);
    // A token given directly wins over the file.
    if (token.empty() && !tokenFile.empty()) token = ReadToken(tokenFile);
    if (token.empty()) {
        std::cerr << "an admin token is needed (--admin-token or --admin-token-file)\n";
        return 2;
    }
    RaiseFileLimit();

    // Declared before the io_context and the clients, which point to both objects, so that these
    // are destroyed last.
    LoadStats latency;
    LoadClient::Shared shared;
    shared.host = masterHost;
    shared.port = masterPort;
    shared.connectToken = TeskHash::ToBase64(TeskHash::SHA1ComputeHashFromStr(connectStr));
    shared.requestsPerSecond = rate;
    shared.latency = &latency;

    asio::io_context io;
    // Keeps io.run() from returning while there is no work yet: the threads start before the first
    // client does.
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> ioPool;
    for (int i = 0; i < ioThreads; ++i) ioPool.emplace_back([&] { io.run(); });

    LoginQueue queue;
    std::atomic<int> loggedIn{0}, failedLogins{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < loginThreads; ++i) {
        workers.emplace_back([&] {
            WebLogin login(web, admin, token);
            for (;;) {
                std::unique_lock lock(queue.lock);
                // The condition is tested under the lock, so neither an early signal nor a
                // spurious wake-up does harm.
                queue.ready.wait(lock, [&] { return queue.closed || !queue.items.empty(); });
                // Waking up with an empty queue means it was closed. Entries still queued at that
                // time are worked off first.
                if (queue.items.empty()) return;
                auto [client, clientId] = queue.items.front();
                queue.items.pop_front();
                // Released before the web requests; holding it would make the workers log in one
                // at a time and block the socket threads that add entries.
                lock.unlock();
                std::string error;
                // The device id is the prefix and the client's index, such as "run-12", so it is
                // distinct within a run.
                auto result = login.Login(clientId, runId + "-" + std::to_string(client->Index()), error);
                if (!result) {
                    client->Abandon(error);
                    continue;
                }
                // Done before the master login, so the currency is requested ahead of the first
                // purchase of the mix. The result is not looked at: a refused grant does not stop
                // the client.
                login.Grant(result->accountId, 1000000000, 1000000000);
                client->Login(result->accountId, result->gkey);
            }
        });
    }

    const auto loginStart = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<LoadClient>> all;
    for (int i = 0; i < clients; ++i) {
        // Runs on a socket thread, so it only queues the client; the blocking web requests would
        // hold up the other clients served by that thread.
        auto client = std::make_shared<LoadClient>(
            io, shared, i, [&](const std::shared_ptr<LoadClient>& c, const std::string& id) {
                std::lock_guard lock(queue.lock);
                queue.items.emplace_back(c, id);
                queue.ready.notify_one();
            });
        // Set before Start, because from then on a socket thread may call it.
        client->onLoggedIn = [&](bool ok) { ok ? ++loggedIn : ++failedLogins; };
        all.push_back(client);
        client->Start();
    }
    // Every client reports once; a login phase longer than 10 minutes is cut.
    while (loggedIn + failedLogins < clients &&
           std::chrono::steady_clock::now() - loginStart < std::chrono::minutes(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Ends when the loop notices the last report, so it can include up to about one 20 ms sleep.
    const double loginSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loginStart).count();

    // Warm-up, then the measured phase.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Drops what the logins and the warm-up have collected. An answer that arrives from here on
    // counts even if its request was sent before.
    latency.Clear();
    shared.answered = 0;
    // The counter also holds failed logins, so only its growth from here on is reported as lost
    // connections.
    const int64_t failuresBefore = shared.failures;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Read right after the sleep, before the percentiles are sorted, since the clients are still
    // sending and the count goes on rising.
    const int64_t answered = shared.answered;
    const auto [rss, hwm] = serverPid ? ProcessMemory(serverPid) : std::pair<long, long>{0, 0};
    const int64_t p50 = static_cast<int64_t>(latency.Percentile(50));
    const int64_t p99 = static_cast<int64_t>(latency.Percentile(99));
    const int64_t lostDuring = shared.failures - failuresBefore;

    // Comes before the shutdown, so that timers do not start again and connections that end from
    // now on print nothing.
    shared.running = false;
    {
        std::lock_guard lock(queue.lock);
        queue.closed = true;
        queue.ready.notify_all();
    }
    // The workers finish while the io threads still run, because they may still post a login or a
    // failure to a client.
    for (auto& worker : workers) worker.join();
    work.reset();
    // Dropping the guard is not enough, as open connections always have a read pending; stop makes
    // run() return regardless.
    io.stop();
    for (auto& thread : ioPool) thread.join();

    // Throughput is answers divided by the measured seconds: 20000 in 20 s are 1000 requests/s, to
    // be compared with clients times rate. The latencies go from microseconds to milliseconds.
    std::cout << "clients " << clients << " (logged in " << loggedIn << ", failed " << failedLogins << ")\n"
              << "logins/s " << (loggedIn / loginSeconds) << " (" << loginSeconds << " s)\n"
              << "requests/s " << (static_cast<double>(answered) / seconds) << " (target " << clients * rate
              << ")\n"
              << "latency p50 " << p50 / 1000.0 << " ms, p99 " << p99 / 1000.0 << " ms\n"
              << "connections lost while measuring " << lostDuring << "\n";
    if (serverPid)
        std::cout << "server memory: RSS " << rss / 1024.0 << " MiB, peak " << hwm / 1024.0 << " MiB\n";
    // Exit code 0 needs every client logged in and no connection lost while measuring, so a script
    // can use it as a verdict; a missing token gave 2 above.
    return loggedIn == clients && lostDuring == 0 ? 0 : 1;
}
