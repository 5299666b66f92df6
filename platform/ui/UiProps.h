#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"

namespace platform {

// Reads an enumeration property written by its name ("Expand", "MiddleCenter").
// An unknown name or a value that is not a string gives the default.
template <typename E>
E GetEnumProp(const JsonNode& node, std::string_view key,
              std::initializer_list<std::pair<std::string_view, E>> names, E defVal) {
    const std::string text = TemplateProps::GetString(node, key);
    if (text.empty()) return defVal;
    std::string known;
    for (const auto& [name, value] : names) {
        if (name == text) return value;
        known += (known.empty() ? "" : ", ") + std::string(name);
    }
    TemplateAudit::NoteMalformed(node, key, "one of " + known);
    return defVal;
}

}  // namespace platform
