#pragma once

// What the loopback load benchmarks share: a server in a child process of
// its own (so that its threads, CPU time and memory are measured alone), the
// transport's frames for raw peers, starting thousands of peers in batches,
// and percentiles.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/util/TeskHash.h"
#include "net/frame/FrameStream.h"

namespace BenchSupport {

// Thousands of sockets need more descriptors than the default soft limit.
inline void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A numeric field of /proc/<pid>/status ("Threads", "VmRSS" in KiB), or -1.
inline long StatusField(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// User plus system CPU seconds of the process.
inline double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos || end + 2 > text.size()) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One whole transport frame as it goes on the wire.
inline ByteArray FrameBytes(TeskVorn::Networking::VornMsgId id, uint64_t uniqueId,
                            std::span<const uint8_t> payload) {
    TeskVorn::Networking::FrameStream frame(id, uniqueId, payload, true);
    auto bytes = frame.GetFrameSpan();
    return ByteArray(bytes.begin(), bytes.end());
}

// The CONNECT_REQ payload for a server expecting `connectStr`.
inline ByteArray ConnectPayload(const std::string& connectStr) {
    const std::string token = TeskHash::ToBase64(TeskHash::SHA1ComputeHashFromStr(connectStr));
    ByteArray payload(4 + token.size());
    TeskEndian::Store(payload.data(), static_cast<int32_t>(token.size()));
    std::memcpy(payload.data() + 4, token.data(), token.size());
    return payload;
}

// The value below which a fraction p (0..1) of the values lie; 0 when there
// are none. Sorts `values`.
inline double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Starts `count` peers (start(i)), at most `batch` ahead of those the server
// has accepted (accepted()), so that the listener's backlog never
// overflows; false when a batch is not accepted within 30 s.
inline bool StartInBatches(size_t count, const std::function<void(size_t)>& start,
                           const std::function<size_t()>& accepted, size_t batch = 500) {
    for (size_t i = 0; i < count; ++i) {
        start(i);
        if ((i + 1) % batch == 0 || i + 1 == count) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (accepted() < i + 1 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (accepted() < i + 1) return false;
        }
    }
    return true;
}

// A server in a child process, forked before the benchmark starts threads.
// The child runs `serve`, which calls Ready once it listens and then
// WaitForStop; the parent's Start returns what the child passed to Ready.
template <class Info>
class ChildServer {
public:
    // What the child's body gets.
    class Child {
    public:
        // Hands `info` (plain bytes, such as ports) to the parent.
        void Ready(const Info& info) {
            if (write(_readyFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) _exit(2);
        }
        // Blocks until the parent calls Stop (or ends).
        void WaitForStop() {
            char command = 0;
            while (read(_controlFd, &command, 1) > 0) {
            }
        }

    private:
        friend class ChildServer;
        Child(int readyFd, int controlFd) : _readyFd(readyFd), _controlFd(controlFd) {}
        int _readyFd, _controlFd;
    };

    ~ChildServer() { Stop(); }

    // Forks; false when the child did not report ready.
    bool Start(const std::function<void(Child&)>& serve) {
        int ready[2], control[2];
        if (pipe(ready) != 0 || pipe(control) != 0) return false;
        _pid = fork();
        if (_pid == 0) {
            close(ready[0]);
            close(control[1]);
            RaiseFileLimit();
            Child child(ready[1], control[0]);
            serve(child);
            _exit(0);
        }
        close(ready[1]);
        close(control[0]);
        _controlFd = control[1];
        const bool ok =
            _pid > 0 && read(ready[0], &_info, sizeof _info) == static_cast<ssize_t>(sizeof _info);
        close(ready[0]);
        return ok;
    }
    // Tells the child to stop and waits for it.
    void Stop() {
        if (_controlFd >= 0) close(_controlFd);
        _controlFd = -1;
        if (_pid > 0) waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

    const Info& Ready() const { return _info; }
    pid_t Pid() const { return _pid; }
    long Threads() const { return StatusField(_pid, "Threads"); }
    double RssMB() const { return static_cast<double>(StatusField(_pid, "VmRSS")) / 1024.0; }
    double Cpu() const { return CpuSeconds(_pid); }

private:
    pid_t _pid = -1;
    int _controlFd = -1;
    Info _info{};
};

}  // namespace BenchSupport
