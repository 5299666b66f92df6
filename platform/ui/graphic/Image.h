#pragma once

#include <memory>
#include <string>

#include "platform/engine/resource/Sprite.h"
#include "platform/ui/graphic/Graphic.h"

namespace platform {

// A sprite stretched over the rectangle, or a plain colour without one
// (full-screen backdrops). preserveAspect fits the sprite inside instead.
class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    bool GetPreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    // Graphic's properties, "sprite": a texture's resource path
    // ("Image/sh_coin"), "preserveAspect": bool.
    void ApplyProperties(const JsonNode& properties) override;

private:
    std::shared_ptr<Sprite> _sprite;
    bool _preserveAspect = false;
};

}  // namespace platform
