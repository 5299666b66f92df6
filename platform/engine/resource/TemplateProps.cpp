#include "platform/engine/resource/TemplateProps.h"

#include "framework/json/TeskJson.h"

namespace platform {

namespace {

const JsonNode* Member(const JsonNode& node, std::string_view key) {
    return node.is_object() ? TeskJson::Find(node, key) : nullptr;
}

}  // namespace

float TemplateProps::GetFloat(const JsonNode& node, std::string_view key, float defVal) {
    const JsonNode* value = Member(node, key);
    return value && value->is_number() ? value->get<float>() : defVal;
}

int TemplateProps::GetInt(const JsonNode& node, std::string_view key, int defVal) {
    const JsonNode* value = Member(node, key);
    return value && value->is_number_integer() ? value->get<int>() : defVal;
}

bool TemplateProps::GetBool(const JsonNode& node, std::string_view key, bool defVal) {
    const JsonNode* value = Member(node, key);
    if (!value) return defVal;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number_integer()) return value->get<int64_t>() != 0;
    return defVal;
}

std::string TemplateProps::GetString(const JsonNode& node, std::string_view key, const std::string& defVal) {
    const JsonNode* value = Member(node, key);
    return value && value->is_string() ? value->get<std::string>() : defVal;
}

bool TemplateProps::GetNumbers(const JsonNode& node, std::string_view key, size_t minCount, size_t maxCount,
                               float* out, size_t& count) {
    const JsonNode* value = Member(node, key);
    if (!value || !value->is_array() || value->size() < minCount || value->size() > maxCount) return false;
    count = 0;
    for (const JsonNode& element : *value) {
        if (!element.is_number()) return false;
        out[count++] = element.get<float>();
    }
    return true;
}

Vector2 TemplateProps::GetVector2(const JsonNode& node, std::string_view key, const Vector2& defVal) {
    float v[2];
    size_t count = 0;
    return GetNumbers(node, key, 2, 2, v, count) ? Vector2(v[0], v[1]) : defVal;
}

Vector3 TemplateProps::GetVector3(const JsonNode& node, std::string_view key, const Vector3& defVal) {
    float v[3];
    size_t count = 0;
    return GetNumbers(node, key, 3, 3, v, count) ? Vector3(v[0], v[1], v[2]) : defVal;
}

Color TemplateProps::GetColor(const JsonNode& node, std::string_view key, const Color& defVal) {
    float v[4];
    size_t count = 0;
    if (!GetNumbers(node, key, 3, 4, v, count)) return defVal;
    return Color(v[0], v[1], v[2], count == 4 ? v[3] : 1.0f);
}

Rect TemplateProps::GetRect(const JsonNode& node, std::string_view key, const Rect& defVal) {
    float v[4];
    size_t count = 0;
    return GetNumbers(node, key, 4, 4, v, count) ? Rect(v[0], v[1], v[2], v[3]) : defVal;
}

}  // namespace platform
