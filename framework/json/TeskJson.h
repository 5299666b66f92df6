#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/json/TeskJsonFwd.h"

// JsonNode (TeskJsonFwd.h) is the JSON DOM of the whole system. Members keep
// the order in which they were written, and integers up to 64 bits (signed or
// unsigned) stay exact.

// Forgiving helpers over JsonNode.
//
// Getter rule: a member that is missing, or whose value is JSON null, is
// absent and yields the default. A present member is read through its text
// form (a string's content, a number's decimal text, "true"/"false", or the
// compact JSON of an object or array) and that text is parsed as the wanted
// type; text that does not parse yields 0, not the default. Integer parsing
// accepts surrounding white space and a leading sign; floating-point parsing
// always uses "." as the decimal point. A node that is not an object has no
// members. The text parsers are TeskParse (framework/util/TeskParse.h).
class TeskJson {
public:
    // None when the file does not exist. A read failure throws
    // std::system_error; a parse failure throws JsonNode::parse_error.
    static std::optional<JsonNode> ParseFromFile(const std::filesystem::path& path);

    // Throws JsonNode::parse_error on any text that does not parse, numbers
    // beyond the range of a double included.
    static JsonNode Parse(std::string_view json);

    // Like Parse, but none on malformed text (for received payloads).
    static std::optional<JsonNode> TryParse(std::string_view json);

    // Writes `data` to `path`, replacing any existing file. The text goes to a
    // temporary file next to it first, so a failed write never leaves a
    // half-written file behind. Throws std::system_error on failure.
    static void SaveToFile(const std::filesystem::path& path, std::string_view data);

    // Compact JSON text of `node`. Invalid UTF-8 inside strings is written as
    // U+FFFD instead of throwing.
    static std::string ToText(const JsonNode& node);

    // A number node holding `value` as its shortest decimal form, so that 0.1f
    // is written as 0.1 rather than as the widened 0.10000000149011612.
    static JsonNode FromFloat(float value);

    // The member `key` of `node`, or nullptr when it is absent (missing or null).
    static const JsonNode* Find(const JsonNode& node, std::string_view key);

    // The text form of a value (see the getter rule above).
    static std::string TextForm(const JsonNode& value);

    static std::string GetString(const JsonNode& node, std::string_view key, const std::string& defVal = "");
    static int32_t GetInt(const JsonNode& node, std::string_view key, int32_t defVal = 0);
    static uint32_t GetUInt(const JsonNode& node, std::string_view key, uint32_t defVal = 0);
    static float GetFloat(const JsonNode& node, std::string_view key, float defVal = 0.0f);
    static double GetDouble(const JsonNode& node, std::string_view key, double defVal = 0.0);
    static int64_t GetLong(const JsonNode& node, std::string_view key, int64_t defVal = 0);

    // Adds member `key` holding the string "1" or "0". A null node becomes an object.
    static void SaveBoolInt(JsonNode& node, std::string_view key, bool val);

    // False when the member is absent; otherwise whether its text parses as a
    // non-zero integer.
    static bool GetBoolInt(const JsonNode& node, std::string_view key);

    // True only when the member is present and its text parses as an int32.
    // `val` receives the parsed value, 0 otherwise.
    static bool GetIfFound(const JsonNode& node, std::string_view key, int32_t& val);
};
