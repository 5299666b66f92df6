#pragma once

#include <functional>

namespace TeskVorn::Threading {

// Work for the shared worker pool (an Asio thread pool that grows by one
// thread whenever every thread is busy, so that long waits such as ping loops
// never starve later work).
class Task {
public:
    // Runs `action` on a worker thread, after sleeping `delayOrSleep` ms when
    // it is above 0. An exception escaping the action is logged and dropped.
    static void Queue(std::function<void()> action, int delayOrSleep = 0);

    // Sleeps the calling thread.
    static void Sleep(int milliseconds);
};

}  // namespace TeskVorn::Threading
