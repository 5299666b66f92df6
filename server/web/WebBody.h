#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/json/TeskJson.h"

// The JSON object of one account request. Members of the wrong JSON type
// count as missing, so each check of an endpoint sees either a value of the
// right type or nothing.
class WebBody {
public:
    // None when `body` is not a JSON object (the request is refused with
    // 400 and changes nothing). Never throws.
    static std::optional<WebBody> Read(std::string_view body);

    // The string member `key` when present and of at most `maxChars`
    // characters (code points); none otherwise.
    std::optional<std::string> Text(std::string_view key, size_t maxChars) const;
    // A string member that must have exactly `chars` characters.
    std::optional<std::string> FixedText(std::string_view key, size_t chars) const;
    // The integer member `key` when it is a JSON integer in [min, max].
    std::optional<int64_t> Number(std::string_view key, int64_t min, int64_t max) const;

private:
    explicit WebBody(JsonNode node) : _node(std::move(node)) {}
    JsonNode _node;
};
