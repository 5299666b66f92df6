#include "platform/engine/core/Application.h"

int Application::GetEffectiveFrameRate() const {
    if (_targetFrameRate > 0) return _targetFrameRate;
    return IsMobilePlatform() ? 30 : 0;
}
