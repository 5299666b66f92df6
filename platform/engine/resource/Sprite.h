#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/resource/Asset.h"
#include "platform/engine/resource/Texture.h"

namespace platform {

// A rectangle of a texture (in texture pixels) with a pivot given as a
// fraction of that rectangle.
class Sprite : public Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot)
        : Asset(std::move(name)), _texture(std::move(texture)), _rect(rect), _pivot(pivot) {}

    // A sprite covering the whole texture.
    static std::shared_ptr<Sprite> Create(const std::shared_ptr<Texture>& texture, const Vector2& pivot) {
        const Rect whole(0, 0, static_cast<float>(texture->GetWidth()),
                         static_cast<float>(texture->GetHeight()));
        return std::make_shared<Sprite>(texture->GetName(), texture, whole, pivot);
    }

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const Rect& GetRect() const { return _rect; }
    const Vector2& GetPivot() const { return _pivot; }

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot;
};

}  // namespace platform
