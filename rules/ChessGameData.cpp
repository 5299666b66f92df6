/*
 * Resets, exchanges and serialises the state of a whole game and steps its draw count. The count
 * moves by comparing the side to move with the counting side, so callers must step it before they
 * pass the turn.
 */
#include "rules/ChessGameData.h"

#include <utility>

#include "rules/ChessJsonFields.h"

void ChessGameData::ClearCounting() {
    _countingCount = 0;
    _countingNum = 0;
    _countingPlaySide = ThaiChessPlaySide::None;
    _countingType = CountingType::None;
}

// The number grows on the moves of the side that is not counting. With Player1 counting at 4, a
// move by Player1 leaves 4 and Player2's reply makes it 5.
void ChessGameData::IncreaseCounting() {
    if (IsCounting() && _turnPlaySide != _countingPlaySide) ++_countingNum;
}

// Mirrors the increase: if the counting side is to move, the move being taken back was the other
// side's. 5 goes back to 4, and 1 drops to 0, which ends the count.
void ChessGameData::RollbackCounting() {
    if (!IsCounting() || _turnPlaySide != _countingPlaySide) return;
    --_countingNum;
    if (_countingNum <= 0) ClearCounting();
}

void ChessGameData::Clear() {
    _board.Clear();
    _turnPlaySide = ThaiChessPlaySide::None;
    _winPlaySide = ThaiChessPlaySide::None;
    _end = ThaiChessEnd::None;
    ClearCounting();
}

// Members are listed by hand, so a new one must be added here, in Clear and in both JSON methods.
void ChessGameData::Swap(ChessGameData& other) {
    _board.Swap(other._board);
    std::swap(_turnPlaySide, other._turnPlaySide);
    std::swap(_winPlaySide, other._winPlaySide);
    std::swap(_end, other._end);
    std::swap(_countingPlaySide, other._countingPlaySide);
    std::swap(_countingType, other._countingType);
    std::swap(_countingCount, other._countingCount);
    std::swap(_countingNum, other._countingNum);
}

JsonNode ChessGameData::ToJson() const {
    JsonNode node = JsonNode::object();
    node["board"] = _board.ToJson();
    node["turnPlaySide"] = static_cast<int32_t>(_turnPlaySide);
    node["winPlaySide"] = static_cast<int32_t>(_winPlaySide);
    node["end"] = static_cast<int32_t>(_end);
    node["countingPlaySide"] = static_cast<int32_t>(_countingPlaySide);
    node["countingType"] = static_cast<int32_t>(_countingType);
    node["countingCount"] = _countingCount;
    node["countingNum"] = _countingNum;
    return node;
}

void ChessGameData::FromJson(const JsonNode& node) {
    _board.FromJson(ChessJsonFields::Member(node, "board"));
    _turnPlaySide = ChessJsonFields::GetEnum<ThaiChessPlaySide>(node, "turnPlaySide");
    _winPlaySide = ChessJsonFields::GetEnum<ThaiChessPlaySide>(node, "winPlaySide");
    _end = ChessJsonFields::GetEnum<ThaiChessEnd>(node, "end");
    _countingPlaySide = ChessJsonFields::GetEnum<ThaiChessPlaySide>(node, "countingPlaySide");
    _countingType = ChessJsonFields::GetEnum<CountingType>(node, "countingType");
    _countingCount = TeskJson::GetInt(node, "countingCount");
    _countingNum = TeskJson::GetInt(node, "countingNum");
}
