#pragma once

#include <memory>
#include <string>

#include "framework/json/TeskJsonFwd.h"
#include "platform/engine/resource/Asset.h"

namespace platform {

// A description of an object tree that Engine::Instantiate builds (the node
// format is documented in TemplateBuilder.h).
class Template : public Asset {
public:
    Template(std::string name, JsonNode root);
    ~Template() override;
    const JsonNode& GetRoot() const { return *_root; }

private:
    std::unique_ptr<const JsonNode> _root;
};

}  // namespace platform
