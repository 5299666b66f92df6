#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/json/TeskJsonFwd.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace platform {

class Component;

// Named looks shared by templates and code: one JSON object whose members
// are styles ("Popup.Title": {"fontSize": 30, "fontStyle": "Bold", ...}).
// A style holds the properties of one component kind; a component entry
// of a template names it with "style" and its own properties then override
// the style's. Code reads single values (colours, sizes, font paths) by
// style name and key. The engine loads "UI/Styles" the first time a style is
// asked for.
class StyleSheet {
public:
    static constexpr const char* kResourcePath = "UI/Styles";

    StyleSheet();
    explicit StyleSheet(JsonNode styles);
    ~StyleSheet();
    StyleSheet(StyleSheet&&) noexcept;
    StyleSheet& operator=(StyleSheet&&) noexcept;

    // The properties of the style, or nullptr when there is none.
    const JsonNode* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }

    // One value of a style; the default when the style or key is missing or
    // has another shape.
    Color GetColor(std::string_view name, std::string_view key, const Color& defVal) const;
    float GetFloat(std::string_view name, std::string_view key, float defVal) const;
    int GetInt(std::string_view name, std::string_view key, int defVal) const;
    Vector2 GetVector2(std::string_view name, std::string_view key, const Vector2& defVal) const;
    std::string GetString(std::string_view name, std::string_view key, const std::string& defVal = "") const;

    // Applies the style's properties to a component made in code (as a
    // template entry naming the style would); false when there is no such
    // style.
    bool ApplyTo(Component& component, std::string_view name) const;

    // `entry` with the properties of its "style" laid under its own; the
    // entry itself (copied) when it names no style. `missing` is set to the
    // style name when the entry names one that does not exist.
    JsonNode Resolve(const JsonNode& entry, std::string& missing) const;

private:
    std::unique_ptr<JsonNode> _styles;
};

}  // namespace platform
