#pragma once

#include <string>
#include <utility>

#include "framework/json/TeskJson.h"
#include "platform/engine/resource/Asset.h"

// A description of an object tree that Engine::Instantiate builds (the node
// format is documented in TemplateBuilder.h).
class Template : public Asset {
public:
    Template(std::string name, JsonNode root) : Asset(std::move(name)), _root(std::move(root)) {}
    const JsonNode& GetRoot() const { return _root; }

private:
    JsonNode _root;
};
