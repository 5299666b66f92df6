/*
 * Converts a move to and from JSON by writing piece ids in place of pointers and resolving them
 * again through the game's id list.
 */
#include "rules/ChessMoveData.h"

#include "rules/ChessData.h"
#include "rules/ChessDataDic.h"
#include "rules/ChessJsonFields.h"

JsonNode ChessMoveData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["chessId"] = _chessData ? _chessData->_id : 0u;
    node["isPromote"] = ChessJsonFields::BoolNumber(_isPromote);
    // Leaving the key out marks a quiet move, which reads back as id 0 and so as no victim.
    if (_killChessData) node["killChessId"] = _killChessData->_id;
    node["toX"] = _toX;
    node["toY"] = _toY;
    node["fromX"] = _fromX;
    node["fromY"] = _fromY;
    return node;
}

// Context and moving piece are checked before any member is written, so a failed read leaves the
// move as it was.
bool ChessMoveData::FromJson(const JsonNode& node, const TeskJsonContext* additional) {
    const ChessDataDic* chessDataDic = TeskJsonContext::Get<ChessDataDic>(additional);
    if (!chessDataDic || node.is_null()) return false;
    ChessData* chessData = chessDataDic->Find(TeskJson::GetUInt(node, "chessId"));
    if (!chessData) return false;
    _chessData = chessData;
    const uint32_t killChessId = TeskJson::GetUInt(node, "killChessId");
    _killChessData = killChessId == 0 ? nullptr : chessDataDic->Find(killChessId);
    _isPromote = ChessJsonFields::GetBool(node, "isPromote");
    _toX = TeskJson::GetInt(node, "toX");
    _toY = TeskJson::GetInt(node, "toY");
    _fromX = TeskJson::GetInt(node, "fromX");
    _fromY = TeskJson::GetInt(node, "fromY");
    return true;
}
