/*
 * Runs the tick on its own thread, which waits on a condition variable so that Dispose can cut the
 * wait short. The shared State stays alive for a detached thread after the timer object is gone.
 */
#include "client/session/PeriodicTimer.h"

PeriodicTimer::PeriodicTimer(std::chrono::milliseconds interval, std::function<void()> tick) {
    _thread = std::thread([state = _state, interval, tick = std::move(tick)] {
        auto next = std::chrono::steady_clock::now() + interval;
        for (;;) {
            {
                std::unique_lock guard(state->lock);
                if (state->wake.wait_until(guard, next, [&] { return state->isDisposed; })) return;
            }
            // Called without the lock, because a tick that calls Dispose would otherwise deadlock.
            tick();
            // Counting from the planned time avoids drift: with a 100 ms interval and 30 ms ticks,
            // calls start at 100, 200 and 300.
            next += interval;
        }
    });
}

PeriodicTimer::~PeriodicTimer() {
    Dispose();
    if (_thread.joinable()) {
        // A thread cannot join itself, which happens when the tick destroys the timer.
        if (_thread.get_id() == std::this_thread::get_id())
            _thread.detach();
        else
            _thread.join();
    }
}

void PeriodicTimer::Dispose() {
    {
        std::lock_guard guard(_state->lock);
        _state->isDisposed = true;
    }
    _state->wake.notify_all();
}

bool PeriodicTimer::IsDisposed() const {
    std::lock_guard guard(_state->lock);
    return _state->isDisposed;
}
