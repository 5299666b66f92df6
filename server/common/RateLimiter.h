#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/util/TeskClock.h"

// Counters per key in fixed time windows: a key's window starts with its
// first count and lasts `windowTicks`; once `limit` counts are reached the
// key stays refused until its window ends. Thread-safe; windows that ended
// are dropped as the table grows, so the memory stays bounded by the keys
// that are live in one window.
class RateLimiter {
public:
    RateLimiter(const TeskClock& clock, int32_t limit, int64_t windowTicks);

    // True when `key` is below its limit (counts nothing).
    bool Allows(std::string_view key) const;
    // Counts one for `key`.
    void Count(std::string_view key);
    // Allows + Count in one step: false (and nothing counted) when the key
    // has reached its limit.
    bool TryCount(std::string_view key);
    // Ends the key's window (e.g. after a success that resets a failure
    // count).
    void Reset(std::string_view key);

    int32_t Limit() const { return _limit; }

private:
    struct Window {
        int64_t startTick = 0;
        int32_t count = 0;
    };
    int32_t CurrentCount(const std::string& key, int64_t now) const;
    void DropEnded(int64_t now);

    const TeskClock& _clock;
    const int32_t _limit;
    const int64_t _windowTicks;
    mutable std::mutex _lock;
    std::unordered_map<std::string, Window> _windows;
    size_t _sweepAt = 1024;
};
