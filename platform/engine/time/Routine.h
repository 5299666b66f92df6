#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// A resumable routine of the frame loop: a coroutine that waits with
//   co_await WaitForSeconds{0.3f};         game time
//   co_await WaitForSecondsRealtime{1.0f}; real time
//   co_await NextFrame{};
//   co_await WaitUntil{[&] { return ready; }};
// and is started with Component::StartRoutine, which owns it from then on.
// Write routines as member functions (not capturing lambdas), so that what
// they use lives as long as the component.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Condition };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0.0f;
        std::function<bool()> waitCondition;
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds wait) {
            waitKind = WaitKind::GameSeconds;
            waitSeconds = wait.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime wait) {
            waitKind = WaitKind::RealSeconds;
            waitSeconds = wait.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            waitKind = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(WaitUntil wait) {
            waitKind = WaitKind::Condition;
            waitCondition = std::move(wait.condition);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return !_handle || _handle.done(); }
    promise_type& GetPromise() const { return _handle.promise(); }
    // Runs the routine until its next wait or its end. A failure inside it
    // is thrown from here.
    void Resume();

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }

    Handle _handle;
};

}  // namespace platform
