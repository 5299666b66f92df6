/*
 * Keeps one font cache per engine as a component on the toolkit's system object, added on first
 * use.
 */
#include "platform/ui/UiAssets.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/ui/UiToolkit.h"

namespace platform {

UiAssets& UiAssets::Get(Engine& engine) {
    GameObject& system = UiToolkit::GetSystemObject(engine);
    if (UiAssets* assets = system.GetComponent<UiAssets>()) return *assets;
    return system.AddComponent<UiAssets>();
}

std::shared_ptr<Font> UiAssets::LoadFont(std::string_view path) {
    if (const auto it = _fonts.find(path); it != _fonts.end()) return it->second;
    std::shared_ptr<Font> font = GetEngine().GetResources().LoadFont(path);
    if (!font) GetEngine().ReportError("missing font " + std::string(path));
    // A failed load is stored as nullptr too, so later calls for that path neither load nor report
    // again.
    _fonts.emplace(std::string(path), font);
    return font;
}

}  // namespace platform
