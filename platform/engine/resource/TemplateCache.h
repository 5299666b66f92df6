#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/json/TeskJsonFwd.h"
#include "platform/engine/resource/Template.h"

namespace platform {

class ResourceLoader;

// Parsed templates by resource path, so that a template used by others
// ("UI/PopupFrame" below every popup) is read and parsed once per engine.
// A failed load is not kept: the next request tries again.
class TemplateCache {
public:
    explicit TemplateCache(const ResourceLoader& loader) : _loader(&loader) {}

    std::shared_ptr<const Template> Get(std::string_view path);
    // A template made in code (or by a test), found under `path` from now on
    // as if it had been loaded.
    void Add(std::string path, JsonNode root);
    size_t GetCount() const { return _templates.size(); }
    void Clear() { _templates.clear(); }

private:
    const ResourceLoader* _loader;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> _templates;
};

}  // namespace platform
