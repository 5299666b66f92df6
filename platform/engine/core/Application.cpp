/*
 * Picks the frame rate limit, where a positive target overrides the platform default.
 */
#include "platform/engine/core/Application.h"

namespace platform {

int Application::GetEffectiveFrameRate() const {
    if (_targetFrameRate > 0) return _targetFrameRate;
    return IsMobilePlatform() ? 30 : 0;
}

}  // namespace platform
