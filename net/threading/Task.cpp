/*
 * Runs queued actions on one pool of detached threads shared by the whole process. Task::Queue
 * passes an action to the pool, which counts it, starts a thread if the count exceeds the threads,
 * and posts it to the Asio context; the worker lowers the count afterwards. The counters and the
 * cap are guarded by one lock, which is not held while an action runs, so an action may queue more
 * work.
 */
#include "net/threading/Task.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include "framework/log/TeskLog.h"

namespace TeskVorn::Threading {
namespace {

// An Asio execution context run by a pool of threads that grows on demand: a
// new thread starts running it whenever the number of queued or running
// actions exceeds the number of threads, until the cap is reached.
class WorkerPool {
public:
    void Queue(std::function<void()> action) {
        {
            std::lock_guard lock(_lock);
            ++_pendingOrRunning;
            // With 3 threads and 2 actions counted, a new one makes 3 and an existing thread takes
            // it; the next makes 4 and starts a fourth thread.
            if (_pendingOrRunning > _threadCount) {
                if (_threadCount < _maxThreads) {
                    ++_threadCount;
                    std::thread([this] { _io.run(); }).detach();
                } else if (!_capLogged) {
                    // Logged once, until SetMaxThreads clears the flag.
                    _capLogged = true;
                    TeskLog::Log(LogLevel::Warning, "[Task]	all " + std::to_string(_threadCount) +
                                                        " worker threads are busy; work waits for one");
                }
            }
        }
        asio::post(_io, [this, action = std::move(action)] {
            // An exception leaving the action would escape run() and end the process; caught here,
            // it also lets the count below be lowered.
            try {
                action();
            } catch (const std::exception& e) {
                TeskLog::Log(LogLevel::Error, std::string("[Task]\tException:") + e.what());
            } catch (...) {
                TeskLog::Log(LogLevel::Error, "[Task]\tException:unknown");
            }
            std::lock_guard lock(_lock);
            --_pendingOrRunning;
        });
    }

    void SetMaxThreads(int maxThreads) {
        std::lock_guard lock(_lock);
        // Values below 1 become 1. Lowering the cap stops no running thread; it only prevents new
        // ones.
        _maxThreads = std::max(1, maxThreads);
        _capLogged = false;
    }
    int MaxThreads() {
        std::lock_guard lock(_lock);
        return _maxThreads;
    }
    int ThreadCount() {
        std::lock_guard lock(_lock);
        return _threadCount;
    }

private:
    asio::io_context _io;
    // Keeps run() from returning while nothing is queued, so idle threads stay for later work.
    asio::executor_work_guard<asio::io_context::executor_type> _keepRunning = asio::make_work_guard(_io);
    std::mutex _lock;
    int _threadCount = 0;
    int _pendingOrRunning = 0;
    int _maxThreads = Task::DEFAULT_MAX_THREADS;
    bool _capLogged = false;
};

// Never destroyed: worker threads may still be waiting while the process exits.
WorkerPool& SharedPool() {
    static WorkerPool* pool = new WorkerPool();
    return *pool;
}

}  // namespace

void Task::Queue(std::function<void()> action, int delayOrSleep) {
    if (delayOrSleep > 0) {
        SharedPool().Queue([action = std::move(action), delayOrSleep] {
            // The delay is slept on a worker, which counts as busy for all that time.
            Sleep(delayOrSleep);
            action();
        });
    } else {
        SharedPool().Queue(std::move(action));
    }
}

void Task::SetMaxThreads(int maxThreads) {
    SharedPool().SetMaxThreads(maxThreads);
}

int Task::MaxThreads() {
    return SharedPool().MaxThreads();
}

int Task::ThreadCount() {
    return SharedPool().ThreadCount();
}

void Task::Sleep(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace TeskVorn::Threading
