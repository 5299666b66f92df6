/*
 * Writes one history action to JSON and reads it back, using the action's type to pick the class
 * that reads the payload.
 */
#include "rules/ChessActionData.h"

#include "rules/ChessCountingData.h"
#include "rules/ChessJsonFields.h"
#include "rules/ChessMoveData.h"

JsonNode ChessActionData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["type"] = static_cast<int32_t>(_type);
    node["time"] = _time;
    if (_data) node["data"] = _data->ToJson();
    return node;
}

bool ChessActionData::FromJson(const JsonNode& node, const TeskJsonContext* additional) {
    if (node.is_null()) return false;
    _type = ChessJsonFields::GetEnum<ChessActionType>(node, "type");
    _time = TeskJson::GetInt(node, "time");
    // Dropped before reading, so an object that is filled a second time can't keep the payload of
    // its former type. A type other than Move or Counting leaves it null.
    _data = nullptr;

    std::shared_ptr<TeskJsonSerial> data;
    if (_type == ChessActionType::Move) {
        data = std::make_shared<ChessMoveData>();
    } else if (_type == ChessActionType::Counting) {
        data = std::make_shared<ChessCountingData>();
    }
    if (data && data->FromJson(ChessJsonFields::Member(node, "data"), additional)) _data = std::move(data);
    return true;
}
