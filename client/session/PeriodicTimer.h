#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A timer thread that calls `tick` first after `interval` and then every
// `interval`, until disposed. Dispose may be called from the tick itself
// (the thread then ends after the tick returns) or from any other thread
// (it waits for a running tick to end).
class PeriodicTimer {
public:
    PeriodicTimer(std::chrono::milliseconds interval, std::function<void()> tick);
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    void Dispose();
    bool IsDisposed() const;

private:
    struct State {
        std::mutex lock;
        std::condition_variable wake;
        bool isDisposed = false;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::thread _thread;
};
