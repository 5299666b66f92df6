#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace TeskVorn::Threading {

// An event that releases one waiter per Set and then resets itself. A Set
// with nobody waiting is kept until the next wait.
class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initialState = false) : _isSet(initialState) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set() {
        {
            std::lock_guard lock(_mutex);
            _isSet = true;
        }
        _cond.notify_one();
    }

    void Reset() {
        std::lock_guard lock(_mutex);
        _isSet = false;
    }

    // Waits without a time limit.
    void WaitOne() {
        std::unique_lock lock(_mutex);
        _cond.wait(lock, [this] { return _isSet; });
        _isSet = false;
    }

    // False when the time-out passed without a Set.
    bool WaitOne(std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        if (!_cond.wait_for(lock, timeout, [this] { return _isSet; })) return false;
        _isSet = false;
        return true;
    }

private:
    std::mutex _mutex;
    std::condition_variable _cond;
    bool _isSet;
};

}  // namespace TeskVorn::Threading
