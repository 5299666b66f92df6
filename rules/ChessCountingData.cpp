/*
 * Saves and loads the payload of a count action, which is just its counting type stored as a
 * number.
 */
#include "rules/ChessCountingData.h"

#include "rules/ChessJsonFields.h"

JsonNode ChessCountingData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["type"] = static_cast<int32_t>(_type);
    return node;
}

bool ChessCountingData::FromJson(const JsonNode& node, const TeskJsonContext* /*additional*/) {
    if (node.is_null()) return false;
    _type = ChessJsonFields::GetEnum<CountingType>(node, "type");
    return true;
}

std::shared_ptr<ChessCountingData> ChessCountingData::CreateFromJson(const JsonNode& node) {
    auto countingData = std::make_shared<ChessCountingData>();
    // Turns a failed read into null, so callers never get a half-filled record with the default
    // type None.
    if (!countingData->FromJson(node, nullptr)) return nullptr;
    return countingData;
}
