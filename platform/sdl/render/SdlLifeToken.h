#pragma once

#include <memory>

namespace platform {

// Assets (textures, fonts, sounds) may outlive the SDL subsystem that made
// them, for example in a resource cache emptied after the window closed.
// Each holds a weak copy of its subsystem's token and frees its SDL object
// only while the subsystem is still alive (SDL frees the rest itself).
using SdlLifeToken = std::shared_ptr<const char>;
using SdlLifeWatch = std::weak_ptr<const char>;

inline SdlLifeToken MakeSdlLifeToken() {
    return std::make_shared<const char>('\0');
}

}  // namespace platform
