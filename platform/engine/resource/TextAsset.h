#pragma once

#include <string>
#include <utility>

#include "platform/engine/resource/Asset.h"

namespace platform {

// The content of a text or data file.
class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::string text) : Asset(std::move(name)), _text(std::move(text)) {}
    const std::string& GetText() const { return _text; }

private:
    std::string _text;
};

}  // namespace platform
