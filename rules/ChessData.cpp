/*
 * Converts one piece to and from a flat JSON object, with enums as numbers. Captured pieces are
 * written like the others, marked by isDead.
 */
#include "rules/ChessData.h"

#include "rules/ChessJsonFields.h"

JsonNode ChessData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["type"] = static_cast<int32_t>(_type);
    node["playSide"] = static_cast<int32_t>(_playSide);
    node["isDead"] = ChessJsonFields::BoolNumber(_isDead);
    node["isPromote"] = ChessJsonFields::BoolNumber(_isPromote);
    node["x"] = _x;
    node["y"] = _y;
    return node;
}

bool ChessData::FromJson(const JsonNode& node, const TeskJsonContext* /*additional*/) {
    if (node.is_null()) return false;
    // The board indexes the piece under this id, and saved moves are resolved by it, so it has to
    // survive saving and loading unchanged.
    _id = TeskJson::GetUInt(node, "id");
    _type = ChessJsonFields::GetEnum<ThaiChessType>(node, "type");
    _playSide = ChessJsonFields::GetEnum<ThaiChessPlaySide>(node, "playSide");
    _isDead = ChessJsonFields::GetBool(node, "isDead");
    _isPromote = ChessJsonFields::GetBool(node, "isPromote");
    _x = TeskJson::GetInt(node, "x");
    _y = TeskJson::GetInt(node, "y");
    return true;
}
