#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object/Component.h"
#include "platform/engine/resource/Font.h"

namespace platform {

class Engine;

// The fonts that texts name by resource path, each loaded once and shared by
// every text of the engine. Lives on the toolkit's persistent object.
class UiAssets : public Component {
public:
    static UiAssets& Get(Engine& engine);

    // nullptr (reported once) when there is no such font.
    std::shared_ptr<Font> LoadFont(std::string_view path);

private:
    std::map<std::string, std::shared_ptr<Font>, std::less<>> _fonts;
};

}  // namespace platform
