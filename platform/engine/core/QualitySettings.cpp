/*
 * Keeps the quality level and the vertical sync count in range; only the sync count is passed on
 * to the renderer.
 */
#include "platform/engine/core/QualitySettings.h"

#include <algorithm>

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

QualitySettings::QualitySettings(IRenderBackend& renderer) : _renderer(&renderer) {
    // Pushes the default so that renderer and getter agree before the first SetVSyncCount.
    _renderer->SetVSyncCount(_vSyncCount);
}

void QualitySettings::SetQualityLevel(int level) {
    // With five levels, 7 becomes 4 and -1 becomes 0.
    _level = std::clamp(level, 0, GetLevelCount() - 1);
}

void QualitySettings::SetVSyncCount(int count) {
    _vSyncCount = std::clamp(count, 0, 4);
    _renderer->SetVSyncCount(_vSyncCount);
}

}  // namespace platform
