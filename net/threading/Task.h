#pragma once

#include <functional>

namespace TeskVorn::Threading {

// Work for the shared worker pool (an Asio thread pool that grows by one
// thread whenever every thread is busy, so that long waits such as ping loops
// never starve later work, up to a cap; above the cap work waits for a free
// thread). Servers run their work on their own contexts, not here.
class Task {
public:
    static constexpr int DEFAULT_MAX_THREADS = 64;

    // The most threads the pool grows to (at least 1); threads already
    // running stay. A process setting, made once at start-up.
    static void SetMaxThreads(int maxThreads);
    static int MaxThreads();
    // Threads the pool has started.
    static int ThreadCount();

    // Runs `action` on a worker thread, after sleeping `delayOrSleep` ms when
    // it is above 0. An exception escaping the action is logged and dropped.
    static void Queue(std::function<void()> action, int delayOrSleep = 0);

    // Sleeps the calling thread.
    static void Sleep(int milliseconds);
};

}  // namespace TeskVorn::Threading
