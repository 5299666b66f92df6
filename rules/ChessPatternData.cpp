/*
 * Fills a repetition record from the live pieces and converts it to and from JSON.
 */
#include "rules/ChessPatternData.h"

#include "framework/json/TeskJsonSerialLists.h"
#include "rules/ChessJsonFields.h"

// The count is left alone; AddPatternData sets it to 1 for a new record.
void ChessPatternData::Assign(ThaiChessPlaySide playSide, const std::vector<ChessData*>& aliveChessDatas) {
    _playSide = playSide;
    _chessDataDic.Assign(aliveChessDatas);
}

JsonNode ChessPatternData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["count"] = _count;
    node["playSide"] = static_cast<int32_t>(_playSide);
    node["chessDatas"] = TeskJsonSerial::DicToJson(_chessDataDic);
    return node;
}

bool ChessPatternData::FromJson(const JsonNode& node, const TeskJsonContext* additional) {
    // A null node is the one case that returns false, and it leaves the record unchanged.
    if (node.is_null()) return false;
    _count = TeskJson::GetInt(node, "count");
    _playSide = ChessJsonFields::GetEnum<ThaiChessPlaySide>(node, "playSide");
    TeskJsonSerial::JsonToDic(ChessJsonFields::Member(node, "chessDatas"), additional, _chessDataDic);
    return true;
}
