/*
 * Clears the image's sprite before setting the new one, releasing the old reference first.
 */
#include "ui/resource/TeskUImage.h"

#include "platform/ui/graphic/Image.h"

using namespace platform;

void TeskUImage::ReplaceImageSprite(Image& image, std::shared_ptr<Sprite> sprite) {
    image.SetSprite(nullptr);
    image.SetSprite(std::move(sprite));
}
