#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A UCI engine run as a child process: its standard input and output are
// pipes, its standard error is ours. Lines go in and come out one at a time.
class UciProcess {
public:
    enum class ReadStatus { Line, Timeout, Closed };

    // Starts `command` (program and arguments; the program is looked up on
    // PATH). Null with `error` set when it cannot be started.
    static std::unique_ptr<UciProcess> Start(const std::vector<std::string>& command, std::string& error);

    ~UciProcess();
    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    // False when the engine no longer reads (it has ended).
    bool Send(const std::string& line);
    // The next line, without its line end ("\r\n" or "\n").
    ReadStatus ReadLine(std::string& line, std::chrono::milliseconds timeout);
    // Reads lines until one starts with `prefix` (given in `line`), within
    // `timeout` in all. Every line read goes to `seen` when it is set.
    ReadStatus WaitFor(const std::string& prefix, std::chrono::milliseconds timeout, std::string& line,
                       std::vector<std::string>* seen = nullptr);
    // Sends "quit", waits a moment, then ends the process if it is still there.
    void Close();
    bool IsRunning() const { return _pid > 0; }

private:
    UciProcess(pid_t pid, int toEngine, int fromEngine)
        : _pid(pid), _toEngine(toEngine), _fromEngine(fromEngine) {}

    pid_t _pid = -1;
    int _toEngine = -1;
    int _fromEngine = -1;
    std::string _buffer;
    bool _closed = false;
};
