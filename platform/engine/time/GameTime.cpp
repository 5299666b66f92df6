/*
 * Advances scaled and unscaled game time once per frame from the backend's clock.
 */
#include "platform/engine/time/GameTime.h"

#include <algorithm>

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

GameTime::GameTime(const ISystemBackend& system)
    : _system(&system), _startRealtime(system.GetRealtime()), _lastRealtime(_startRealtime) {}

double GameTime::GetRealtimeSinceStartup() const {
    return _system->GetRealtime() - _startRealtime;
}

void GameTime::BeginFrame() {
    const double now = _system->GetRealtime();
    // A clock that steps back counts as no time passed.
    const double elapsed = std::max(0.0, now - _lastRealtime);
    _lastRealtime = now;
    // After a 2 s stall this is 1/3 s; the rest is dropped, since _lastRealtime is already now.
    _unscaledDeltaTime = static_cast<float>(std::min(elapsed, static_cast<double>(GetMaximumDeltaTime())));
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _unscaledTime += _unscaledDeltaTime;
    _time += _deltaTime;
    ++_frameCount;
}

}  // namespace platform
