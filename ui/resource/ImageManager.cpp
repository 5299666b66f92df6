/*
 * Hands out sprites by image name, creating each on first request and sharing it from then on.
 */
#include "ui/resource/ImageManager.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/ResourceLoader.h"

using namespace platform;

std::shared_ptr<Sprite> ImageManager::GetSprite(const std::string& name) {
    if (const auto it = _spriteDic.find(name); it != _spriteDic.end()) return it->second;
    const auto texture = GetEngine().GetResources().LoadTexture("Image/" + name);
    // A miss is not stored, so the next request tries the load again.
    if (!texture) return nullptr;
    auto sprite = Sprite::Create(texture, V2_CENTER);
    _spriteDic[name] = sprite;
    return sprite;
}
