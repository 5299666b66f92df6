#pragma once

#include <memory>

namespace platform {
class Image;
class Sprite;
}  // namespace platform

// Swaps the sprite an image shows.
class TeskUImage {
public:
    // Lets go of the image's current sprite, if any (it is freed once nothing
    // else holds it), then shows the new one.
    static void ReplaceImageSprite(platform::Image& image, std::shared_ptr<platform::Sprite> sprite);
};
