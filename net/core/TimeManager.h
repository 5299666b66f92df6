#pragma once

#include <cstdint>
#include <memory>

#include "framework/util/TeskClock.h"

namespace TeskVorn::Networking {

// The transport's clock. "Now" is always GetAppTimeMs(): UTC ticks / 10,000,
// a wall clock that follows changes of the device clock.
class TimeManager {
public:
    // Without a clock, the device's wall clock.
    explicit TimeManager(std::shared_ptr<const TeskClock> clock = nullptr);

    int64_t GetAppTimeMs() const { return _clock->AppTimeMs(); }
    int64_t GetStartDiffTimeMs() const { return GetAppTimeMs() - _startAppTime; }
    int64_t GetUtcNowTick() const { return _clock->UtcNowTick(); }
    const std::shared_ptr<const TeskClock>& GetClock() const { return _clock; }

    // The device's wall clock as a shared clock.
    static std::shared_ptr<const TeskClock> SystemClock();

private:
    std::shared_ptr<const TeskClock> _clock;
    int64_t _startAppTime;
};

}  // namespace TeskVorn::Networking
