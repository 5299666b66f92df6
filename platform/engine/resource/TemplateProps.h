#pragma once

#include <string>
#include <string_view>

#include "framework/json/TeskJsonFwd.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace platform {

// Readers of template properties. Vectors, colours and rectangles are JSON
// arrays of numbers ([x, y, z], [r, g, b, a], [x, y, width, height]); a
// missing member, a value of the wrong shape or a non-number element gives
// the default, so a bad template never stops a scene from loading.
class TemplateProps {
public:
    static float GetFloat(const JsonNode& node, std::string_view key, float defVal);
    static int GetInt(const JsonNode& node, std::string_view key, int defVal);
    static bool GetBool(const JsonNode& node, std::string_view key, bool defVal);
    static std::string GetString(const JsonNode& node, std::string_view key, const std::string& defVal = "");
    static Vector2 GetVector2(const JsonNode& node, std::string_view key, const Vector2& defVal);
    static Vector3 GetVector3(const JsonNode& node, std::string_view key, const Vector3& defVal);
    static Color GetColor(const JsonNode& node, std::string_view key, const Color& defVal);
    static Rect GetRect(const JsonNode& node, std::string_view key, const Rect& defVal);

private:
    // The numbers of an array member with exactly `minCount` to `maxCount`
    // elements; false when the member is not such an array.
    static bool GetNumbers(const JsonNode& node, std::string_view key, size_t minCount, size_t maxCount,
                           float* out, size_t& count);
};

}  // namespace platform
