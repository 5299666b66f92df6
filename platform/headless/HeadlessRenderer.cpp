/*
 * Provides textures that have a name and size but no pixels, and counts frames instead of drawing
 * them.
 */
#include "platform/headless/HeadlessRenderer.h"

#include "platform/engine/resource/Texture.h"
#include "platform/headless/MediaInfo.h"

namespace platform {

std::shared_ptr<Texture> HeadlessRenderer::LoadTexture(const std::string& name,
                                                       const std::vector<uint8_t>& bytes) {
    const auto size = MediaInfo::ReadImageSize(bytes);
    // Bytes without a readable image size give null, not an empty texture.
    if (!size) return nullptr;
    return std::make_shared<Texture>(name, size->width, size->height);
}

void HeadlessRenderer::RenderFrame(const Engine&) {
    ++_frames;
}

}  // namespace platform
