#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/resource/Asset.h"

namespace platform {

// A decoded sound. The backend that loaded it keeps its samples in `native`.
class AudioClip : public Asset {
public:
    AudioClip(std::string name, float lengthSeconds, std::shared_ptr<void> native = nullptr)
        : Asset(std::move(name)), _length(lengthSeconds), _native(std::move(native)) {}

    float GetLength() const { return _length; }
    const std::shared_ptr<void>& GetNative() const { return _native; }

private:
    float _length;
    std::shared_ptr<void> _native;
};

}  // namespace platform
