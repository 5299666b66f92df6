#pragma once

#include <atomic>
#include <cstdint>

#include "framework/util/TeskDateTime.h"

// Source of "now", so that time-dependent code can be tested exactly.
class TeskClock {
public:
    virtual ~TeskClock() = default;
    virtual TeskUtcTime UtcNow() const = 0;
    int64_t UtcNowTick() const { return TeskDateTime::ToTick(UtcNow()); }
    // UTC ticks / 10,000: milliseconds since 0001-01-01.
    int64_t AppTimeMs() const { return UtcNowTick() / TeskDateTime::TicksPerMillisecond; }
};

// The device's wall clock.
class TeskSystemClock final : public TeskClock {
public:
    TeskUtcTime UtcNow() const override { return TeskDateTime::UtcNow(); }
    // A shared stateless instance, never destroyed: detached worker threads
    // may still read it while the process exits.
    static const TeskSystemClock& Instance() {
        static const TeskSystemClock* clock = new TeskSystemClock();
        return *clock;
    }
};

// A clock that only moves when told to (for tests). Safe to read and set from
// several threads.
class TeskManualClock final : public TeskClock {
public:
    explicit TeskManualClock(TeskUtcTime start = TeskDateTime::UnixEpoch)
        : _now(start.time_since_epoch().count()) {}
    TeskUtcTime UtcNow() const override { return TeskUtcTime(TeskTicks(_now.load())); }
    void Set(TeskUtcTime now) { _now.store(now.time_since_epoch().count()); }
    void Advance(TeskTicks by) { _now.fetch_add(by.count()); }

private:
    std::atomic<int64_t> _now;
};
