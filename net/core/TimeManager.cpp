#include "net/core/TimeManager.h"

namespace TeskVorn::Networking {

TimeManager::TimeManager(std::shared_ptr<const TeskClock> clock)
    : _clock(clock ? std::move(clock) : SystemClock()), _startAppTime(_clock->AppTimeMs()) {}

std::shared_ptr<const TeskClock> TimeManager::SystemClock() {
    // The system clock is a stateless static; the shared pointer does not own it.
    return std::shared_ptr<const TeskClock>(&TeskSystemClock::Instance(), [](const TeskClock*) {});
}

}  // namespace TeskVorn::Networking
