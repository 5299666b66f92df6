#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/json/TeskJsonFwd.h"
#include "rules/ChessActionUndo.h"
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
    // One record per action of the history, oldest first: what taking the
    // action back must restore. Rebuilt when a game is loaded; whoever
    // replaces the record directly (a FEN reader) empties it.
    std::vector<ChessActionUndo> _undoDatas;

    ThaiChessCtrl();
    ThaiChessCtrl(const ThaiChessCtrl&) = delete;
    ThaiChessCtrl& operator=(const ThaiChessCtrl&) = delete;

    void Init();
    void LoadDefault();
    // Checks the record completely before it replaces anything: the record
    // itself (ChessGameCheck), the pieces on the grid, and the whole history
    // taken back move by move to its start. False, with the current game left
    // exactly as it was, when any of it does not fit.
    bool LoadGame(const JsonNode& gameNode);
    bool LoadGame(const JsonNode& gameNode, std::string& reason);
    void SetThinkTimeMs(int32_t thinkTimeMs);
    JsonNode Save() const;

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
    // empty. The end is left as it is; the caller clears it. An action with
    // its undo record is restored exactly (pieces, count, repetition window);
    // one without (a history changed by hand) as far as the action itself tells.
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
    // The same, and the count start enters the history as a Counting action,
    // so that taking it back restores the count that ran before.
    CountingType StartRecordedDrawCount(ThaiChessPlaySide playSide);

private:
    // Takes the whole history back on the grid, checking each move, then
    // replays it, rebuilding the repetition window and one undo record per
    // action. False (with the reason) when a move does not fit.
    bool ReplayHistory(std::string& reason);
    bool UndoMoveExactly(const ChessMoveData& moveData, ChessActionUndo& undo);
    void UndoMoveAsRecorded(const ChessMoveData& moveData, bool& result);
    void AdoptGame(ThaiChessCtrl& loaded);
    // The winner `winPlaySide` loses the win while the count it started runs.
    ThaiChessPlaySide WinnerUnlessCounting(ThaiChessPlaySide winPlaySide) const;
    bool IsBareMaterial(ThaiChessPlaySide playSide) const;
    void SetCounting(CountingType type, ThaiChessPlaySide playSide, int32_t drawMoveCount,
                     int32_t drawMoveNum);
};
