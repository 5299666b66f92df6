#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/json/TeskJsonFwd.h"
#include "rules/ChessBoardData.h"
#include "rules/ChessMoveData.h"

using ChessMoveDatas = std::vector<ChessMoveData>;

// The board model over a ChessBoardData: the 8x8 grid of live pieces, move
// generation in a fixed candidate order, the legality filter, the King test,
// applying and taking back moves, and the repetition window. Legal moves are
// found by playing each candidate on the one grid and regenerating the other
// side's moves; nothing is copied.
class ThaiChessBoard {
public:
    static constexpr int32_t MIN_BOARD_IND = 0;
    static constexpr int32_t MAX_BOARD_IND = 7;
    static constexpr int32_t BOARD_SIZE = MAX_BOARD_IND + 1;

    ChessBoardData* _boardData = nullptr;
    // [x][y]; null for an empty square.
    std::array<std::array<ChessData*, BOARD_SIZE>, BOARD_SIZE> _chessBoard{};
    ChessPatternData* _curPatternData = nullptr;

    // Set-up and queries.
    void Init(ChessBoardData& data);
    void Clear();
    // Places every live piece of the list. False (the piece is left off the
    // grid) for a live piece off the board or on a square already taken.
    bool AddChessDatasToBoard(const std::vector<std::unique_ptr<ChessData>>& chessDatas);
    // Places both sides and rebuilds the repetition window from the history.
    // False when the pieces cannot all be placed or the history cannot be
    // replayed; the board is then not usable.
    bool LoadDataToBoard();
    JsonNode Save() const;
    ChessPlayerData* GetChessPlayerData(ThaiChessPlaySide player) const;
    std::vector<ChessData*> GetPlayerChessAlive(ThaiChessPlaySide player) const;
    std::vector<ChessData*> GetAllAliveChessData() const;
    ChessData* GetChessDataOnBoard(int32_t x, int32_t y) const { return _chessBoard[x][y]; }
    static bool IsValidInd(int32_t x, int32_t y) {
        return x >= MIN_BOARD_IND && x <= MAX_BOARD_IND && y >= MIN_BOARD_IND && y <= MAX_BOARD_IND;
    }
    const ChessMoveData* GetLastMoveData() const;
    int32_t GetMoveCount() const;

    // Moving.
    bool MoveChess(const ChessMoveData& moveData) { return MoveChessInBoard(moveData, false); }
    bool RollbackMoveChess(const ChessMoveData& moveData) { return RevertMoveChessInBoard(moveData); }
    // Refuses (false, nothing changed) a target or source off the board, or a
    // target square that does not hold exactly the move's captured piece. A
    // real move is appended to the history; a test move is not.
    bool MoveChessInBoard(const ChessMoveData& moveData, bool isTestMove);
    bool RevertMoveChessInBoard(const ChessMoveData& moveData);

    // Move generation; all append to `chessMoveDatas`.
    void GetChessMoveDatas(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& chessMoveDatas) const;
    bool GetPlayerChessMovableDatas(ThaiChessPlaySide player, ChessMoveDatas& chessMoveDatas);
    bool GetSingleChessMovableData(ChessData* chessData, ChessMoveDatas& chessMoveDatas);
    // Removes the moves that leave the side's own King attacked, keeping the
    // order of the others. False when a test move or its take-back failed.
    bool RemoveMoveDataSelfKingCheck(ThaiChessPlaySide playSide, ChessMoveDatas& chessMoveDatas);
    bool CalcKingCheck(ThaiChessPlaySide playSide);

    // Building blocks; each adds at most one move.
    void AddPawnMoveDataToBlank(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    void AddPawnMoveDataToKill(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    void AddMoveDataToBlankOrKill(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    // True when the ray stops at this square.
    bool AddRookMoveDatas(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    static ChessMoveData& AddChessMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                            ChessData* killChessData, ChessMoveDatas& list);

    // Repetition window.
    void ClearPatternData();
    ChessPatternData* GetPatternData() const { return _curPatternData; }
    static ChessPatternData* CalcGetPatternData(
        ThaiChessPlaySide playSide, const std::vector<ChessData*>& aliveChessDatas,
        const std::vector<std::unique_ptr<ChessPatternData>>& patternDatas);
    static bool IsSamePattern(const std::vector<ChessData*>& aliveChessData,
                              const ChessPatternData& patternData);
    // After a real move, with the mover's side.
    void AddPatternData(ThaiChessPlaySide playSide);
    // Before a move is taken back, with the mover's side.
    void RollbackAddPatternData(ThaiChessPlaySide playSide);
    void CalcCurrentPatternData(ThaiChessPlaySide playSide);
    // Rebuilds the window from the history (on load, and when a capture or
    // promotion is taken back). False when a move of the history has no data
    // or does not fit the pieces; the grid then stays at the current position
    // and the window is empty.
    bool CalcPatternDatasFromHistAction();
    // Whether the history move can be taken back from the current position:
    // its piece alive on the target, the source empty, and a captured piece
    // dead on the target square.
    bool FitsCurrentPosition(const ChessMoveData& moveData) const;
    // Exchanges the grid and the current repetition record with `other`
    // (both boards keep their own record binding).
    void SwapPosition(ThaiChessBoard& other);

private:
    static int32_t Forward(const ChessData& chessData) {
        return chessData._playSide == ThaiChessPlaySide::Player1 ? 1 : -1;
    }
    static bool IsPromoteRank(const ChessData& chessData, int32_t y);
    void AddPawnMoveDatas(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    void AddQueenMoveDatas(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    void AddBishopMoveDatas(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    void AddKingMoveDatas(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    void AddKnightMoveDatas(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;
    void AddRookRays(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const;

    // Scratch list of the King test, kept to avoid an allocation per test.
    ChessMoveDatas _attackMoveDatas;
};
