#pragma once

#include <optional>

#include "rules/ThaiChessCtrl.h"
#include "rules/search/SearchPosition.h"

namespace search {

// Who starts a draw count when nobody presses a button: engines playing
// through UCI cannot ask for one, so the game keeper starts it for them.
// A count binds the side that starts it (its own mate no longer wins), so it
// is started for the side that wants the draw: a lone King starts piece
// counting whenever the rules allow it; board counting (no pawns left) is
// started for the side to move when its material is not greater than the
// other side's. Called at the start of every turn, before the move.
class CountingPolicy {
public:
    // Whether the side to move should start the count it may start now
    // (the caller starts it: piece counting when allowed, else board counting).
    static bool WantsCount(const ThaiChessCtrl& ctrl);

    // Material of a side in centipawns, counting the pieces that remain
    // once the pawns are gone (queen or promoted pawn 180, bishop 250,
    // knight 300, rook 500; the King and unpromoted pawns 0).
    static int PieceMaterial(const ThaiChessBoard& board, ThaiChessPlaySide side);

    // The same choice on a fast position, so that the search sees the counts
    // the game keeper will start: the count the side to move starts now
    // (with the rules' limit and start number), or none.
    static std::optional<Counting> WantedCount(const Position& position);
};

}  // namespace search
