#pragma once

#include <cstdint>
#include <functional>

#include "rules/ChessMoveData.h"
#include "rules/ThaiChessEnums.h"

class ThaiChessCtrl;

// The computer opponent: one ply, no search. It takes a capture of a Rook or
// a Knight at once, otherwise the last other capture of the list, otherwise a
// random legal move.
class ThaiChessAI {
public:
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when both are equal.
    using RandomRange = std::function<int32_t(int32_t minInclusive, int32_t maxExclusive)>;

    ThaiChessCtrl* _chessCtrl = nullptr;

    // Draws from a source seeded by the operating system.
    ThaiChessAI();
    explicit ThaiChessAI(RandomRange randomRange);

    void Init(ThaiChessCtrl& chessCtrl) { _chessCtrl = &chessCtrl; }

    // A move of the controller's legal-move list, or null when there is none.
    // The random pick covers all moves but the last one of the list.
    const ChessMoveData* GetAIMoveData() const;

    // At the computer's turn start: starts the count the side to move may
    // start now (piece counting before board counting). Returns the count
    // started, None when none may start.
    CountingType StartDrawCountIfAllowed() const;

private:
    RandomRange _randomRange;
};
