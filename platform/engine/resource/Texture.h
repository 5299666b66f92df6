#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/resource/Asset.h"

namespace platform {

// An image. The backend that loaded it keeps its own data in `native`.
class Texture : public Asset {
public:
    Texture(std::string name, int width, int height, std::shared_ptr<void> native = nullptr)
        : Asset(std::move(name)), _width(width), _height(height), _native(std::move(native)) {}

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    const std::shared_ptr<void>& GetNative() const { return _native; }

private:
    int _width;
    int _height;
    std::shared_ptr<void> _native;
};

}  // namespace platform
