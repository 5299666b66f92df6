/*
 * Moves a parsed JSON tree into const heap storage that lives as long as the template.
 */
#include "platform/engine/resource/Template.h"

#include <utility>

#include "framework/json/TeskJson.h"

namespace platform {

Template::Template(std::string name, JsonNode root)
    : Asset(std::move(name)), _root(std::make_unique<const JsonNode>(std::move(root))) {}

Template::~Template() = default;

}  // namespace platform
