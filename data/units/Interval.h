#pragma once

#include <cstdint>

#include "data/units/UnitEnums.h"
#include "framework/json/TeskJsonFwd.h"

// A typed length of time; carried for the server.
class Interval {
public:
    IntervalType _type = IntervalType::None;
    int32_t _val = 0;

    JsonNode ToJson() const;
    static Interval CreateFromJson(const JsonNode& node);
    Interval Clone() const { return *this; }

    bool operator==(const Interval&) const = default;
};
