#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/json/TeskJson.h"
#include "rules/ChessGameData.h"
#include "rules/ThaiChessBoard.h"

// Runs one game by the rules: the legal moves of the side to move, playing
// and taking back moves, the turn, the end test at every turn start, time-up,
// and the two draw counts. It neither measures time nor draws anything; the
// caller keeps the order StartTurn -> (start a count) -> GetMoveData ->
// MoveChess -> EndTurn -> StartTurn of the other side.
class ThaiChessCtrl {
public:
    static constexpr int32_t BOARD_COUNT_LIMIT = 64;

    ThaiChessBoard _board;
    ChessGameData _data;
    // Legal moves of the side to move, in generation order; rebuilt at every turn start.
    ChessMoveDatas _movableDatas;
    bool _enableBoardCount = true;
    bool _enablePieceCount = true;

    ThaiChessCtrl();
    ThaiChessCtrl(const ThaiChessCtrl&) = delete;
    ThaiChessCtrl& operator=(const ThaiChessCtrl&) = delete;

    void Init();
    void LoadDefault();
    // False when the record cannot be placed on the board or its history
    // cannot be replayed; the game is then empty.
    bool LoadGame(const JsonNode& gameNode);
    void SetThinkTimeMs(int32_t thinkTimeMs);
    JsonNode Save() const { return _data.ToJson(); }

    // The legal move of piece `chessId` to (x, y), or null.
    const ChessMoveData* GetMoveData(uint32_t chessId, int32_t x, int32_t y) const;
    void ClearEnd();
    // Plays a real move; the side to move stays until EndTurn.
    bool MoveChess(const ChessMoveData& moveData);
    void EndTurn();
    bool CalcMovableDatas();
    // Legal moves, check flag and end test for the side to move. False when
    // the legality filter failed.
    bool StartTurn();
    void CalcEndGame(ChessPlayerData& pyerData);
    void PlayerTimeup(ThaiChessPlaySide playSide);
    // Takes back the newest history action (it moves to the redo list even
    // when it cannot be undone). True with a null action when the history is
    // empty. The end is left as it is; the caller clears it.
    bool RollbackAction(std::shared_ptr<ChessActionData>& actionData);

    static bool HasPawn(const std::vector<ChessData*>& aliveChessDatas);
    CountingType CanStartDrawCount(ThaiChessPlaySide playSide, int32_t& drawMoveCount,
                                   int32_t& drawMoveNum) const;
    bool CanStartPieceDrawCount(const std::vector<ChessData*>& aliveChessDatas,
                                const std::vector<ChessData*>& foeAliveChessDatas, int32_t& drawMoveCount,
                                int32_t& drawMoveNum) const;
    bool CanStartBoardDrawCount(const std::vector<ChessData*>& aliveChessDatas,
                                const std::vector<ChessData*>& foeAliveChessDatas, int32_t& drawMoveCount,
                                int32_t& drawMoveNum) const;
    static int32_t CalcPieceDrawCount(const std::vector<ChessData*>& chessDatas);
    bool StartBoardDrawCount(ThaiChessPlaySide playSide);
    bool StartPieceDrawCount(ThaiChessPlaySide playSide);
    // Starts the count the side may start now, as the start-counting button
    // does: piece counting when allowed, else board counting. Returns the
    // count started, None when none may start.
    CountingType StartAllowedDrawCount(ThaiChessPlaySide playSide);

private:
    // The winner `winPlaySide` loses the win while the count it started runs.
    ThaiChessPlaySide WinnerUnlessCounting(ThaiChessPlaySide winPlaySide) const;
    bool IsBareMaterial(ThaiChessPlaySide playSide) const;
    void SetCounting(CountingType type, ThaiChessPlaySide playSide, int32_t drawMoveCount,
                     int32_t drawMoveNum);
};
