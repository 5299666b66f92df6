#pragma once

#include <cstdint>

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

// Draws nothing: counts frames and makes textures of the size their file
// header gives.
class HeadlessRenderer : public IRenderBackend {
public:
    std::shared_ptr<Texture> LoadTexture(const std::string& name, const std::vector<uint8_t>& bytes) override;
    void SetVSyncCount(int count) override { _vSyncCount = count; }
    void RenderFrame(const Engine& engine) override;

    int GetVSyncCount() const { return _vSyncCount; }
    int64_t GetRenderedFrameCount() const { return _frames; }

private:
    int _vSyncCount = 0;
    int64_t _frames = 0;
};

}  // namespace platform
