#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/PersistentSingleton.h"
#include "platform/engine/resource/Sprite.h"

// Sprites by image name, made from the textures under "Image/".
class ImageManager : public platform::PersistentSingleton<ImageManager> {
public:
    static constexpr platform::Vector2 V2_CENTER{0.5f, 0.5f};

    // The cached sprite, or a new one covering the whole texture
    // "Image/" + name with its pivot at the centre; nullptr (and nothing
    // cached) when there is no such texture.
    std::shared_ptr<platform::Sprite> GetSprite(const std::string& name);
    // Drops every cached sprite.
    void Cleanup() { _spriteDic.clear(); }
    size_t GetSpriteCount() const { return _spriteDic.size(); }

protected:
    void OnSingletonDestroy() override { Cleanup(); }

private:
    std::map<std::string, std::shared_ptr<platform::Sprite>> _spriteDic;
};
