/*
 * Serves templates from memory and asks the loader only on a miss.
 */
#include "platform/engine/resource/TemplateCache.h"

#include "framework/json/TeskJson.h"
#include "platform/engine/resource/ResourceLoader.h"

namespace platform {

std::shared_ptr<const Template> TemplateCache::Get(std::string_view path) {
    if (const auto it = _templates.find(path); it != _templates.end()) return it->second;
    std::shared_ptr<const Template> loaded = _loader->LoadTemplate(path);
    if (loaded) _templates.emplace(std::string(path), loaded);
    return loaded;
}

// Replaces a template already stored under the path; holders of the old one keep it alive through
// their shared pointers.
void TemplateCache::Add(std::string path, JsonNode root) {
    auto tpl = std::make_shared<const Template>(path, std::move(root));
    _templates[std::move(path)] = std::move(tpl);
}

}  // namespace platform
