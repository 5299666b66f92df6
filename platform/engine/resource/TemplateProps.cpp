/*
 * Reads typed values out of JSON nodes, falling back to the caller's default. Each getter fetches
 * its value through Member, which tells TemplateAudit about the read, and passes a value of the
 * wrong shape to Malformed, which tells it what was expected. The vector, colour and rectangle
 * getters share GetNumbers and differ in the element counts they accept.
 */
#include "platform/engine/resource/TemplateProps.h"

#include "framework/json/TeskJson.h"
#include "platform/engine/scene/TemplateAudit.h"

namespace platform {

namespace {

// The read is noted before the lookup, so keys that turn out to be missing are noted as well.
const JsonNode* Member(const JsonNode& node, std::string_view key) {
    TemplateAudit::NoteRead(node, key);
    return node.is_object() ? TeskJson::Find(node, key) : nullptr;
}

// Returns the default so that a getter can note the problem and leave in one expression.
template <typename T>
T Malformed(const JsonNode& node, std::string_view key, std::string_view expected, T defVal) {
    TemplateAudit::NoteMalformed(node, key, expected);
    return defVal;
}

}  // namespace

float TemplateProps::GetFloat(const JsonNode& node, std::string_view key, float defVal) {
    const JsonNode* value = Member(node, key);
    if (!value) return defVal;
    return value->is_number() ? value->get<float>() : Malformed(node, key, "a number", defVal);
}

int TemplateProps::GetInt(const JsonNode& node, std::string_view key, int defVal) {
    const JsonNode* value = Member(node, key);
    if (!value) return defVal;
    return value->is_number_integer() ? value->get<int>() : Malformed(node, key, "an integer", defVal);
}

bool TemplateProps::GetBool(const JsonNode& node, std::string_view key, bool defVal) {
    const JsonNode* value = Member(node, key);
    if (!value) return defVal;
    if (value->is_boolean()) return value->get<bool>();
    // Integers are accepted as flags: 0 is false, any other value is true.
    if (value->is_number_integer()) return value->get<int64_t>() != 0;
    return Malformed(node, key, "true or false", defVal);
}

std::string TemplateProps::GetString(const JsonNode& node, std::string_view key, const std::string& defVal) {
    const JsonNode* value = Member(node, key);
    if (!value) return defVal;
    return value->is_string() ? value->get<std::string>() : Malformed(node, key, "a string", defVal);
}

// `out` must have room for maxCount floats. A missing member returns false without a malformed
// note. On failure `out` may be partly filled and `count` is not meaningful: [1, "x"] writes one
// number before it fails, so callers must use the results only after true.
bool TemplateProps::GetNumbers(const JsonNode& node, std::string_view key, size_t minCount, size_t maxCount,
                               float* out, size_t& count) {
    const JsonNode* value = Member(node, key);
    if (!value) return false;
    const std::string expected = minCount == maxCount ? "an array of " + std::to_string(minCount) + " numbers"
                                                      : "an array of " + std::to_string(minCount) + " to " +
                                                            std::to_string(maxCount) + " numbers";
    if (!value->is_array() || value->size() < minCount || value->size() > maxCount)
        return Malformed(node, key, expected, false);
    count = 0;
    for (const JsonNode& element : *value) {
        if (!element.is_number()) return Malformed(node, key, expected, false);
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
    // Alpha is optional: [1, 0, 0] gives count 3 and alpha 1. v[3] is unset in that case, so the
    // count must be checked before reading it.
    return Color(v[0], v[1], v[2], count == 4 ? v[3] : 1.0f);
}

Rect TemplateProps::GetRect(const JsonNode& node, std::string_view key, const Rect& defVal) {
    float v[4];
    size_t count = 0;
    return GetNumbers(node, key, 4, 4, v, count) ? Rect(v[0], v[1], v[2], v[3]) : defVal;
}

}  // namespace platform
