/*
 * Looks up named styles in one JSON object and reads or merges their properties. The value getters
 * go through Find and then TemplateProps, so a style's values meet the same shape checks as a
 * template's own.
 */
#include "platform/engine/resource/StyleSheet.h"

#include "framework/json/TeskJson.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/resource/TemplateProps.h"

namespace platform {

StyleSheet::StyleSheet() : _styles(std::make_unique<JsonNode>(JsonNode::object())) {}

// Anything but an object is replaced by an empty one, which makes every later lookup miss instead
// of working on the wrong kind of node.
StyleSheet::StyleSheet(JsonNode styles)
    : _styles(std::make_unique<JsonNode>(styles.is_object() ? std::move(styles) : JsonNode::object())) {}

// Defaulted here, where JsonNode is a complete type, as unique_ptr needs for deletion. A
// moved-from sheet holds a null pointer and must be assigned again before any lookup.
StyleSheet::~StyleSheet() = default;
StyleSheet::StyleSheet(StyleSheet&&) noexcept = default;
StyleSheet& StyleSheet::operator=(StyleSheet&&) noexcept = default;

const JsonNode* StyleSheet::Find(std::string_view name) const {
    const JsonNode* style = TeskJson::Find(*_styles, name);
    return style && style->is_object() ? style : nullptr;
}

Color StyleSheet::GetColor(std::string_view name, std::string_view key, const Color& defVal) const {
    const JsonNode* style = Find(name);
    return style ? TemplateProps::GetColor(*style, key, defVal) : defVal;
}

float StyleSheet::GetFloat(std::string_view name, std::string_view key, float defVal) const {
    const JsonNode* style = Find(name);
    return style ? TemplateProps::GetFloat(*style, key, defVal) : defVal;
}

int StyleSheet::GetInt(std::string_view name, std::string_view key, int defVal) const {
    const JsonNode* style = Find(name);
    return style ? TemplateProps::GetInt(*style, key, defVal) : defVal;
}

Vector2 StyleSheet::GetVector2(std::string_view name, std::string_view key, const Vector2& defVal) const {
    const JsonNode* style = Find(name);
    return style ? TemplateProps::GetVector2(*style, key, defVal) : defVal;
}

std::string StyleSheet::GetString(std::string_view name, std::string_view key,
                                  const std::string& defVal) const {
    const JsonNode* style = Find(name);
    return style ? TemplateProps::GetString(*style, key, defVal) : defVal;
}

bool StyleSheet::ApplyTo(Component& component, std::string_view name) const {
    const JsonNode* style = Find(name);
    if (!style) return false;
    component.ApplyProperties(*style);
    return true;
}

// The merge is one level deep: style {"fontSize": 30, "color": [1, 1, 1]} under entry {"style":
// "Title", "fontSize": 20} gives fontSize 20, the style's colour and the entry's "style" member.
// An array or object in the entry replaces the style's value whole.
JsonNode StyleSheet::Resolve(const JsonNode& entry, std::string& missing) const {
    missing.clear();
    const JsonNode* name = entry.is_object() ? TeskJson::Find(entry, "style") : nullptr;
    if (!name || !name->is_string()) return entry;
    const JsonNode* style = Find(name->get<std::string>());
    if (!style) {
        missing = name->get<std::string>();
        return entry;
    }
    JsonNode merged = *style;
    for (auto it = entry.begin(); it != entry.end(); ++it) merged[it.key()] = it.value();
    return merged;
}

}  // namespace platform
