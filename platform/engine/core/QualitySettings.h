#pragma once

#include <array>
#include <string_view>

namespace platform {

class IRenderBackend;

// Renderer quality level (0 lowest .. 4 highest) and vertical sync.
class QualitySettings {
public:
    static constexpr std::array<std::string_view, 5> kLevelNames{"Very Low", "Low", "Medium", "High",
                                                                 "Very High"};

    explicit QualitySettings(IRenderBackend& renderer);

    int GetQualityLevel() const { return _level; }
    // Clamped to the known levels.
    void SetQualityLevel(int level);
    int GetLevelCount() const { return static_cast<int>(kLevelNames.size()); }

    // 0: off; 1: every vertical blank; 2: every second one.
    int GetVSyncCount() const { return _vSyncCount; }
    void SetVSyncCount(int count);

private:
    IRenderBackend* _renderer;
    int _level = 3;
    int _vSyncCount = 1;
};

}  // namespace platform
