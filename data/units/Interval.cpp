/*
 * Reads and writes a typed length of time as JSON, with the type as an integer and the value not
 * converted.
 */
#include "data/units/Interval.h"

#include "framework/json/TeskJson.h"

JsonNode Interval::ToJson() const {
    JsonNode node = JsonNode::object();
    node["type"] = static_cast<int32_t>(_type);
    node["val"] = _val;
    return node;
}

Interval Interval::CreateFromJson(const JsonNode& node) {
    Interval interval;
    interval._type = static_cast<IntervalType>(TeskJson::GetInt(node, "type"));
    interval._val = TeskJson::GetInt(node, "val");
    return interval;
}
