#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/resource/Asset.h"

namespace platform {

// A typeface file; the text backend keeps its loaded form in `native`.
class Font : public Asset {
public:
    Font(std::string name, std::shared_ptr<void> native = nullptr)
        : Asset(std::move(name)), _native(std::move(native)) {}
    const std::shared_ptr<void>& GetNative() const { return _native; }

private:
    std::shared_ptr<void> _native;
};

}  // namespace platform
