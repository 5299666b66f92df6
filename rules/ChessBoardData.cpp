/*
 * Builds, changes, saves and reloads the state of a game. A new game and a loaded one both start
 * from Clear, fill the two player lists that own the pieces, then index those pieces by id. Moves
 * act on the pieces through pointers, while the history keeps its own copies of the move records.
 * Applying a move and recording it are separate calls, and neither does the other's work.
 */
#include "rules/ChessBoardData.h"

#include <utility>

#include "framework/json/TeskJsonSerialLists.h"
#include "rules/ChessJsonFields.h"

void ChessBoardData::Clear() {
    _chessDataDic.Clear();
    _histActionDatas.clear();
    _p1Data.Clear();
    _p2Data.Clear();
    _patternDatas.clear();
    _redoActionDatas.clear();
}

void ChessBoardData::Swap(ChessBoardData& other) {
    std::swap(_chessDataDic, other._chessDataDic);
    _histActionDatas.swap(other._histActionDatas);
    _p1Data.Swap(other._p1Data);
    _p2Data.Swap(other._p2Data);
    _redoActionDatas.swap(other._redoActionDatas);
    _patternDatas.swap(other._patternDatas);
}

void ChessBoardData::AddChessDatasToDic(const std::vector<std::unique_ptr<ChessData>>& chessDatas) {
    for (const auto& chessData : chessDatas) _chessDataDic.Set(chessData->_id, chessData.get());
}

void ChessBoardData::AddHistMoveData(const ChessMoveData& moveData, int32_t time) {
    _histActionDatas.push_back(std::make_shared<ChessActionData>(ChessActionType::Move, time,
                                                                 std::make_shared<ChessMoveData>(moveData)));
}

// Needs a non-null _chessData. A captured piece is only flagged dead and stays in its owner's list
// with its last square, which is what lets RevertMoveData bring it back.
void ChessBoardData::ApplyMoveData(const ChessMoveData& moveData) {
    if (moveData._killChessData) moveData._killChessData->_isDead = true;
    ChessData& chessData = *moveData._chessData;
    chessData._x = moveData._toX;
    chessData._y = moveData._toY;
    // The flag must be set only on the move that promotes. On a later move of the same pawn,
    // reverting would wrongly demote it.
    if (chessData._type == ThaiChessType::Pawn && moveData._isPromote) chessData._isPromote = true;
}

// Restores squares from the record without looking at the current ones, so moves have to be
// reverted newest first.
void ChessBoardData::RevertMoveData(const ChessMoveData& moveData) {
    ChessData& chessData = *moveData._chessData;
    if (chessData._type == ThaiChessType::Pawn && moveData._isPromote) chessData._isPromote = false;
    chessData._x = moveData._fromX;
    chessData._y = moveData._fromY;
    if (moveData._killChessData) moveData._killChessData->_isDead = false;
}

int32_t ChessBoardData::CountMoveActions() const {
    int32_t count = 0;
    for (const auto& action : _histActionDatas) {
        if (action->_type == ChessActionType::Move) ++count;
    }
    return count;
}

std::unique_ptr<ChessData> ChessBoardData::CreateChessData(uint32_t id, ThaiChessPlaySide playSide,
                                                           ThaiChessType type, int32_t x, int32_t y) {
    auto chessData = std::make_unique<ChessData>();
    chessData->_id = id;
    chessData->_playSide = playSide;
    chessData->_type = type;
    chessData->_x = x;
    chessData->_y = y;
    return chessData;
}

void ChessBoardData::CreateDefaultBoardData(ChessBoardData& boardData) {
    boardData.Clear();
    // One counter runs through both calls, so ids are unique across the sides: Player1 gets 1 to
    // 16, Player2 17 to 32.
    uint32_t chessId = 1;
    CreateDefaultChessDatas(ThaiChessPlaySide::Player1, boardData, chessId);
    CreateDefaultChessDatas(ThaiChessPlaySide::Player2, boardData, chessId);
    boardData.AddChessDatasToDic(boardData._p1Data._chessDatas);
    boardData.AddChessDatasToDic(boardData._p2Data._chessDatas);
}

// Appends to the player's list without emptying it, so the caller clears the board first. Indexing
// by id is left to the caller too.
void ChessBoardData::CreateDefaultChessDatas(ThaiChessPlaySide playSide, ChessBoardData& boardData,
                                             uint32_t& chessId) {
    const bool isP1 = playSide == ThaiChessPlaySide::Player1;
    ChessPlayerData& playerData = isP1 ? boardData._p1Data : boardData._p2Data;
    const int32_t homeY = isP1 ? 0 : 7;
    const int32_t pawnY = isP1 ? 2 : 5;
    // The kings are mirrored, not on the same file: x 3 for Player1 and x 4 for Player2, so each
    // king faces the other side's queen.
    const int32_t kingX = isP1 ? 3 : 4;
    const int32_t queenX = isP1 ? 4 : 3;
    auto add = [&](ThaiChessType type, int32_t x, int32_t y) -> ChessData* {
        playerData._chessDatas.push_back(CreateChessData(chessId++, playSide, type, x, y));
        // The piece lives on the heap, so this pointer stays good when the list grows; the king's
        // is kept below.
        return playerData._chessDatas.back().get();
    };

    for (int32_t x = 0; x < 8; ++x) add(ThaiChessType::Pawn, x, pawnY);
    playerData._kingChessData = add(ThaiChessType::King, kingX, homeY);
    add(ThaiChessType::Queen, queenX, homeY);
    add(ThaiChessType::Rook, 0, homeY);
    add(ThaiChessType::Rook, 7, homeY);
    add(ThaiChessType::Knight, 1, homeY);
    add(ThaiChessType::Knight, 6, homeY);
    add(ThaiChessType::Bishop, 2, homeY);
    add(ThaiChessType::Bishop, 5, homeY);
    playerData._thinkTime = DEF_THINK_TIME_MS;
}

JsonNode ChessBoardData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["p1"] = _p1Data.ToJson();
    node["p2"] = _p2Data.ToJson();
    node["histActions"] = TeskJsonSerial::ListToJson(_histActionDatas);
    return node;
}

void ChessBoardData::FromJson(const JsonNode& node) {
    Clear();
    _p1Data.FromJson(ChessJsonFields::Member(node, "p1"), nullptr);
    _p2Data.FromJson(ChessJsonFields::Member(node, "p2"), nullptr);
    AddChessDatasToDic(_p1Data._chessDatas);
    AddChessDatasToDic(_p2Data._chessDatas);
    // The history comes last because its moves find their pieces through this map, which must
    // already hold both sides.
    const TeskJsonRef<ChessDataDic> idMap(_chessDataDic);
    TeskJsonSerial::JsonToList(ChessJsonFields::Member(node, "histActions"), &idMap, _histActionDatas);
}
