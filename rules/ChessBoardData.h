#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/json/TeskJsonFwd.h"
#include "rules/ChessActionData.h"
#include "rules/ChessDataDic.h"
#include "rules/ChessMoveData.h"
#include "rules/ChessPatternData.h"
#include "rules/ChessPlayerData.h"

// The board state: both sides, every piece by id, the history, the taken-back
// actions and the repetition window. Pieces are owned by the two player lists;
// everything else points at them, so the record is not copyable.
class ChessBoardData {
public:
    static constexpr int32_t DEF_THINK_TIME_MINUTE = 10;
    static constexpr int32_t DEF_THINK_TIME_MS = DEF_THINK_TIME_MINUTE * 60 * 1000;

    ChessDataDic _chessDataDic;
    std::vector<std::shared_ptr<ChessActionData>> _histActionDatas;
    ChessPlayerData _p1Data;
    ChessPlayerData _p2Data;
    // Most recently taken back last.
    std::vector<std::shared_ptr<ChessActionData>> _redoActionDatas;
    // Positions since the last capture or promotion.
    std::vector<std::unique_ptr<ChessPatternData>> _patternDatas;

    ChessBoardData() = default;
    ChessBoardData(const ChessBoardData&) = delete;
    ChessBoardData& operator=(const ChessBoardData&) = delete;

    void Clear();
    // Exchanges the whole state with `other`. Pieces, actions and patterns
    // keep their addresses, so every reference between them stays good.
    void Swap(ChessBoardData& other);
    void AddChessDatasToDic(const std::vector<std::unique_ptr<ChessData>>& chessDatas);
    // Appends a Move action holding a copy of the move (the copy points at the same pieces).
    void AddHistMoveData(const ChessMoveData& moveData, int32_t time);
    void ApplyMoveData(const ChessMoveData& moveData);
    void RevertMoveData(const ChessMoveData& moveData);
    // Number of Move actions in the history.
    int32_t CountMoveActions() const;

    static std::unique_ptr<ChessData> CreateChessData(uint32_t id, ThaiChessPlaySide playSide,
                                                      ThaiChessType type, int32_t x, int32_t y);
    static void CreateDefaultBoardData(ChessBoardData& boardData);
    static void CreateDefaultChessDatas(ThaiChessPlaySide playSide, ChessBoardData& boardData,
                                        uint32_t& chessId);

    // "p1", "p2", "histActions". Patterns and the redo list are not saved.
    JsonNode ToJson() const;
    // Replaces the whole record; history entries resolve their pieces by id.
    void FromJson(const JsonNode& node);
};
