/*
 * Clears, exchanges and serialises one side's state, keeping the King pointer in step with the
 * piece list it points into.
 */
#include "rules/ChessPlayerData.h"

#include <utility>

#include "framework/json/TeskJsonSerialLists.h"
#include "rules/ChessJsonFields.h"

void ChessPlayerData::Clear() {
    _chessDatas.clear();
    _kingChessData = nullptr;
    _isKingCheck = false;
    _thinkTime = 0;
}

void ChessPlayerData::Swap(ChessPlayerData& other) {
    // Swapping the vectors hands over the owning pointers without moving a piece, so each King
    // pointer is still right once it is swapped too.
    _chessDatas.swap(other._chessDatas);
    std::swap(_kingChessData, other._kingChessData);
    std::swap(_isKingCheck, other._isKingCheck);
    std::swap(_thinkTime, other._thinkTime);
}

JsonNode ChessPlayerData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["chessDatas"] = TeskJsonSerial::ListToJson(_chessDatas);
    node["isKingCheck"] = ChessJsonFields::BoolNumber(_isKingCheck);
    node["thinkTime"] = _thinkTime;
    return node;
}

bool ChessPlayerData::FromJson(const JsonNode& node, const TeskJsonContext* additional) {
    TeskJsonSerial::JsonToList(ChessJsonFields::Member(node, "chessDatas"), additional, _chessDatas);
    // The King is not stored; it is found again by type, after dropping the pointer into the
    // former list.
    _kingChessData = nullptr;
    for (const auto& chessData : _chessDatas) {
        if (chessData->_type == ThaiChessType::King) _kingChessData = chessData.get();
    }
    _isKingCheck = ChessJsonFields::GetBool(node, "isKingCheck");
    _thinkTime = TeskJson::GetInt(node, "thinkTime");
    return true;
}
