#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// Generous: a wait ends as soon as what it waits for has happened, so the
// limit only matters when a test fails.
inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(10);

// Waits until `condition` holds; for state that other threads change. Tests
// order their steps by such waits on observable state, never by sleeping.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace TestSupport
