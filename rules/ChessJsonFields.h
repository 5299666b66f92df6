#pragma once

#include <cstdint>
#include <string_view>

#include "framework/json/TeskJson.h"

// How the game records write booleans and enumerations: booleans as the JSON
// numbers 0 and 1 (read back as true for any non-zero integer; `true` itself
// is not an integer and reads as false), enumerations as their int32 value.
class ChessJsonFields {
public:
    static int32_t BoolNumber(bool value) { return value ? 1 : 0; }

    static bool GetBool(const JsonNode& node, std::string_view key) {
        return TeskJson::GetBoolInt(node, key);
    }

    template <class Enum>
    static Enum GetEnum(const JsonNode& node, std::string_view key) {
        return static_cast<Enum>(TeskJson::GetInt(node, key));
    }

    // The member `key`, or a null node when it is absent.
    static const JsonNode& Member(const JsonNode& node, std::string_view key) {
        static const JsonNode absent;
        const JsonNode* member = TeskJson::Find(node, key);
        return member ? *member : absent;
    }
};
