#pragma once

#include <memory>

class Image;
class Sprite;

// Swaps the sprite an image shows.
class TeskUImage {
public:
    // Lets go of the image's current sprite, if any (it is freed once nothing
    // else holds it), then shows the new one.
    static void ReplaceImageSprite(Image& image, std::shared_ptr<Sprite> sprite);
};
