/*
 * Runs an engine as a child process and exchanges text lines with it over two pipes. Start forks
 * the child and learns through a third pipe whether the program could be run. Send writes a line;
 * WaitFor calls ReadLine until the wanted line turns up. ReadLine collects bytes in a buffer that
 * outlives the call, so lines arriving together are handed out one by one. Close, which the
 * destructor also calls, asks the engine to quit, kills it if it lingers and reaps it.
 */
#include "tools/match/UciProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// A line longer than this is cut and handed out in pieces, so an engine
// that writes without line ends cannot fill the memory.
constexpr size_t kMaxLineLength = 64 * 1024;

// Resetting the descriptor makes a second call harmless and lets Send see that the pipe is gone.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Writes all of `data`; a write to an engine that has ended fails with
// EPIPE instead of raising SIGPIPE (blocked on this thread for the write,
// and a pending one taken back).
bool WriteAll(int fd, const std::string& data) {
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    size_t written = 0;
    bool ok = true;
    while (written < data.size()) {
        const ssize_t count = ::write(fd, data.data() + written, data.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            ok = false;
            if (errno == EPIPE) {
                const timespec zero{0, 0};
                // The pending signal has to be taken before the old mask returns, or it would be
                // delivered at that moment. The zero timeout keeps this from blocking.
                sigtimedwait(&pipeSignal, nullptr, &zero);
            }
            break;
        }
        written += static_cast<size_t>(count);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

}  // namespace

std::unique_ptr<UciProcess> UciProcess::Start(const std::vector<std::string>& command, std::string& error) {
    if (command.empty() || command.front().empty()) {
        error = "no engine command";
        return nullptr;
    }
    int toEngine[2];
    int fromEngine[2];
    // Close-on-exec matters with two engines: a later child that inherited this write end would
    // keep the pipe open, and the first engine would not see end of file on its input. The copies
    // made by dup2 lose the flag, so the child keeps its own standard streams.
    if (::pipe2(toEngine, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (::pipe2(fromEngine, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        ::close(toEngine[0]);
        ::close(toEngine[1]);
        return nullptr;
    }
    // A pipe that reports an exec failure: it closes unread on success.
    int execStatus[2];
    if (::pipe2(execStatus, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        for (int fd : {toEngine[0], toEngine[1], fromEngine[0], fromEngine[1]}) ::close(fd);
        return nullptr;
    }
    // Built before the fork, so the child allocates nothing between fork and exec. The pointers
    // borrow the strings of `command`.
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toEngine[0], STDIN_FILENO);
        ::dup2(fromEngine[1], STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        // Saved at once, since the write below may change errno.
        const int code = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(execStatus[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(toEngine[0]);
    ::close(fromEngine[1]);
    ::close(execStatus[1]);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(toEngine[1]);
        ::close(fromEngine[0]);
        ::close(execStatus[0]);
        return nullptr;
    }
    int code = 0;
    ssize_t count;
    // Waits until the exec has either happened or failed. Success closes the child's end and gives
    // 0 bytes, failure gives a whole int. The parent must have closed its own write end by now, or
    // the read would not finish.
    do {
        count = ::read(execStatus[0], &code, sizeof code);
    } while (count < 0 && errno == EINTR);
    ::close(execStatus[0]);
    if (count == static_cast<ssize_t>(sizeof code)) {
        error = "cannot run '" + command.front() + "': " + std::strerror(code);
        ::waitpid(pid, nullptr, 0);
        ::close(toEngine[1]);
        ::close(fromEngine[0]);
        return nullptr;
    }
    return std::unique_ptr<UciProcess>(new UciProcess(pid, toEngine[1], fromEngine[0]));
}

UciProcess::~UciProcess() {
    Close();
}

bool UciProcess::Send(const std::string& line) {
    if (_toEngine < 0) return false;
    return WriteAll(_toEngine, line + "\n");
}

// Looks in the buffer before the pipe and the clock, so lines already received are returned even
// with a timeout of 0 or after the engine has ended.
UciProcess::ReadStatus UciProcess::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const size_t end = _buffer.find('\n');
        if (end != std::string::npos) {
            line = _buffer.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            _buffer.erase(0, end + 1);
            return ReadStatus::Line;
        }
        if (_buffer.size() >= kMaxLineLength) {
            line = _buffer.substr(0, kMaxLineLength);
            _buffer.erase(0, kMaxLineLength);
            return ReadStatus::Line;
        }
        if (_closed || _fromEngine < 0) return ReadStatus::Closed;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ReadStatus::Timeout;
        pollfd poller{_fromEngine, POLLIN, 0};
        // The cap keeps the wait within an int; a longer one continues on the next turn of the
        // loop, where the deadline decides.
        const int ready = ::poll(&poller, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t count = ::read(_fromEngine, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // Goes round again instead of returning, so that Closed is reported through the one
            // check above.
            _closed = true;
            continue;
        }
        _buffer.append(chunk, static_cast<size_t>(count));
    }
}

UciProcess::ReadStatus UciProcess::WaitFor(const std::string& prefix, std::chrono::milliseconds timeout,
                                           std::string& line, std::vector<std::string>* seen) {
    // One deadline covers all the lines, so an engine that keeps printing "info" lines does not
    // gain a fresh timeout with each.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const ReadStatus status = ReadLine(line, std::max(left, std::chrono::milliseconds(0)));
        if (status != ReadStatus::Line) return status;
        if (seen) seen->push_back(line);
        if (line.rfind(prefix, 0) == 0) return status;
    }
}

// Does nothing once the process has been reaped, so the destructor may follow an explicit call.
void UciProcess::Close() {
    if (_pid <= 0) return;
    Send("quit");
    // End of file on its input is a second hint to leave for an engine that ignores "quit".
    CloseFd(_toEngine);
    int status = 0;
    // Polls 50 times at 10 ms, about half a second, before the kill. A successful waitpid also
    // reaps the child, so it does not stay behind as a zombie.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }
    // Closed last, so an engine that still prints while quitting does not meet a broken pipe.
    CloseFd(_fromEngine);
}
