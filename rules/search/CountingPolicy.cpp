/*
 * Decides whether the side to move should start a draw count, once for the rules controller and
 * once for the search's fast position. WantsCount asks the controller what is allowed and adds the
 * material test; WantedCount derives the permission, limit and start number itself. Both must give
 * the same answer, or the search would plan for counts the game does not start.
 */
#include "rules/search/CountingPolicy.h"

#include "rules/ChessData.h"
#include "rules/ThaiChessUtil.h"

namespace search {

int CountingPolicy::PieceMaterial(const ThaiChessBoard& board, ThaiChessPlaySide side) {
    int material = 0;
    for (const ChessData* chessData : board.GetPlayerChessAlive(side)) {
        switch (chessData->_type) {
            case ThaiChessType::Pawn:
                material += chessData->_isPromote ? 180 : 0;
                break;
            case ThaiChessType::Queen:
                material += 180;
                break;
            case ThaiChessType::Bishop:
                material += 250;
                break;
            case ThaiChessType::Knight:
                material += 300;
                break;
            case ThaiChessType::Rook:
                material += 500;
                break;
            default:
                break;
        }
    }
    return material;
}

// Piece counting is accepted without a material test; board counting needs material no greater
// than the foe's.
bool CountingPolicy::WantsCount(const ThaiChessCtrl& ctrl) {
    const ThaiChessPlaySide side = ctrl._data._turnPlaySide;
    int32_t limit = 0;
    int32_t number = 0;
    const CountingType allowed = ctrl.CanStartDrawCount(side, limit, number);
    if (allowed == CountingType::None) return false;
    return allowed == CountingType::Piece ||
           PieceMaterial(ctrl._board, side) <=
               PieceMaterial(ctrl._board, ThaiChessUtil::GetFoePlaySide(side));
}

namespace {

// These weights must stay equal to those in PieceMaterial, since both feed the same comparison.
int FastPieceMaterial(const Position& position, Color color) {
    return 180 * CountBits(position.Pieces(color, Queen) | position.Pieces(color, PromotedPawn)) +
           250 * CountBits(position.Pieces(color, Bishop)) + 300 * CountBits(position.Pieces(color, Knight)) +
           500 * CountBits(position.Pieces(color, Rook));
}

// The first matching test wins, so the order matters: a Rook with two bishops gives 16, not 22.
// Queens and promoted pawns alone fall through to 64.
int32_t PieceCountLimit(const Position& position, Color color) {
    const int rooks = CountBits(position.Pieces(color, Rook));
    const int bishops = CountBits(position.Pieces(color, Bishop));
    const int knights = CountBits(position.Pieces(color, Knight));
    if (rooks >= 2) return 8;
    if (rooks == 1) return 16;
    if (bishops >= 2) return 22;
    if (knights >= 2) return 32;
    if (bishops == 1) return 44;
    return 64;
}

}  // namespace

std::optional<Counting> CountingPolicy::WantedCount(const Position& position) {
    const Counting& running = position.CountingState();
    const Color side = position.SideToMove();
    const Color foe = Opponent(side);
    if (running.type == CountingType::Piece) return std::nullopt;
    // A count the other side is running cannot be taken over.
    if (running.IsRunning() && running.side != side) return std::nullopt;

    const Bitboard own = position.Pieces(side);
    const int ownCount = CountBits(own);
    const int foeCount = CountBits(position.Pieces(foe));
    if (ownCount == 1 && !position.Pieces(foe, Pawn)) {
        // The number starts one past the pieces on the board. A lone King against King and Rook
        // has 3 pieces, so it starts at 4 with limit 16.
        Counting piece{CountingType::Piece, side, PieceCountLimit(position, foe), ownCount + foeCount + 1};
        // A running board count gives way only if the piece count is no longer than what remains
        // of it. With 16 - 3 = 13, a board count of limit 64 is replaced at number 51 but kept at
        // 52.
        const bool fitsBoardCount = running.type != CountingType::Board ||
                                    piece.limit - ownCount - foeCount <= running.limit - running.number;
        if (fitsBoardCount) return piece;
    }
    if (running.IsRunning()) return std::nullopt;
    if (position.Pieces(White, Pawn) || position.Pieces(Black, Pawn)) return std::nullopt;
    // Equal material still starts the count.
    if (FastPieceMaterial(position, side) > FastPieceMaterial(position, foe)) return std::nullopt;
    return Counting{CountingType::Board, side, 64, 1};
}

}  // namespace search
