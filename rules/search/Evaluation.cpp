/*
 * Scores a position statically by keeping a middle-game and an ending total for each colour and
 * blending them by the piece material left. Evaluate adds material first, then lets EvaluatePawns
 * and EvaluatePieces add to the same Score. The blended value is kept from White's view while it
 * is adjusted for drawish material, a lone King and a running count. Only the last step turns it
 * to the side to move.
 */
#include "rules/search/Evaluation.h"

#include <algorithm>
#include <cstdlib>

namespace search {
namespace {

// Material that marks the middle game: both sides' pieces other than pawns
// and the King at the start (2 × (520 + 320 + 270) × 2 + 2 × 200).
constexpr int kOpeningPhase = 2 * (2 * 520 + 2 * 320 + 2 * 270 + 200);

// Offsets are doubled so that the centre, 3.5, stays an integer. Both are odd, so their sum halves
// exactly: d4 gives 6 - (1 - 1) = 6 and a1 gives 6 - (7 - 1) = 0.
constexpr int Centrality(Square square) {
    const int dx = std::abs(2 * FileOf(square) - 7);
    const int dy = std::abs(2 * RankOf(square) - 7);
    return 6 - ((dx + dy) / 2 - 1);  // 6 in the centre, 0 in a corner
}

constexpr int EdgeDistance(Square square) {
    const int x = FileOf(square);
    const int y = RankOf(square);
    return std::min(std::min(x, 7 - x), std::min(y, 7 - y));
}

// The larger of the two offsets is the number of King steps on an empty board.
int KingDistance(Square a, Square b) {
    return std::max(std::abs(FileOf(a) - FileOf(b)), std::abs(RankOf(a) - RankOf(b)));
}

// Rank counted from the colour's own side (0 = home rank).
constexpr int RelativeRank(Color color, Square square) {
    return color == White ? RankOf(square) : 7 - RankOf(square);
}

Bitboard FileBits(int file) {
    return kAttacks.fileMask[MakeSquare(file, 0)];
}

Bitboard AdjacentFiles(int file) {
    Bitboard bits = 0;
    if (file > 0) bits |= FileBits(file - 1);
    if (file < 7) bits |= FileBits(file + 1);
    return bits;
}

// The ranks ahead of a square for a colour.
struct AheadTable {
    Bitboard ranks[2][64];
};

// The square's own rank is in neither colour's mask, so pawns standing side by side do not block
// each other as passed pawns.
constexpr AheadTable MakeAheadTable() {
    AheadTable table{};
    for (Square square = 0; square < 64; ++square) {
        for (int y = 0; y < 8; ++y) {
            const Bitboard rank = Bitboard{0xFF} << (8 * y);
            if (y > RankOf(square)) table.ranks[White][square] |= rank;
            if (y < RankOf(square)) table.ranks[Black][square] |= rank;
        }
    }
    return table;
}

constexpr AheadTable kAhead = MakeAheadTable();

// Squares ahead of `square` for `color` on files `files`.
Bitboard AheadOn(Color color, Square square, Bitboard files) {
    return kAhead.ranks[color][square] & files;
}

struct Score {
    int middle = 0;
    int end = 0;
    void Add(int m, int e) {
        middle += m;
        end += e;
    }
};

void EvaluatePawns(const Position& position, Color color, Score& score) {
    const Bitboard pawns = position.Pieces(color, Pawn);
    const Bitboard enemyPawns = position.Pieces(Opponent(color), Pawn);
    Bitboard walk = pawns;
    while (walk) {
        const Square square = PopLowest(walk);
        const int file = FileOf(square);
        const int rank = RelativeRank(color, square);
        // Pawns start on their third rank (2) and promote on their sixth (5).
        const int advance = std::max(0, rank - 2);
        // A pawn on d or e with advance 2 gets 12 + 4 = 16 for the middle game and 24 for the
        // ending.
        score.Add(6 * advance + (file >= 2 && file <= 5 ? 4 : 0), 12 * advance);
        // Looking from the pawn with the opponent's capture pattern finds the squares from which
        // an own pawn protects it.
        if (kAttacks.pawnCapture[Opponent(color)][square] & pawns) score.Add(8, 6);
        // The file tests keep the neighbour bits from wrapping to another rank.
        const Bitboard side = (file > 0 ? SquareBit(square - 1) : 0) | (file < 7 ? SquareBit(square + 1) : 0);
        if (side & pawns) score.Add(4, 2);
        if (!(AdjacentFiles(file) & pawns)) score.Add(-10, -8);
        // Each pawn on the file pays this, so a doubled pair loses 12 and 20 in total.
        if (CountBits(FileBits(file) & pawns) > 1) score.Add(-6, -10);
        // No enemy pawn ahead on this or a neighbouring file makes it a passed pawn. With advance
        // 2 it earns 24 for the middle game and 56 for the ending.
        if (!(AheadOn(color, square, FileBits(file) | AdjacentFiles(file)) & enemyPawns))
            score.Add(8 + 8 * advance, 16 + 20 * advance);
    }
}

void EvaluatePieces(const Position& position, Color color, Score& score) {
    const Bitboard occupied = position.Occupied();
    const Bitboard own = position.Pieces(color);
    const Color them = Opponent(color);
    const Square enemyKing = position.KingSquare(them);
    const Bitboard enemyZone = kAttacks.king[enemyKing] | SquareBit(enemyKing);
    const Bitboard ownPawns = position.Pieces(color, Pawn);
    // These two gather over the four piece loops below and are used once after them. A knight
    // hitting two zone squares (12) and a Rook hitting one (8) give 20 * 2 / 2 = 20; either alone
    // gives nothing.
    int attackers = 0;
    int attackWeight = 0;

    Bitboard knights = position.Pieces(color, Knight);
    while (knights) {
        const Square square = PopLowest(knights);
        const Bitboard targets = kAttacks.knight[square] & ~own;
        score.Add(4 * Centrality(square) + 3 * CountBits(targets),
                  3 * Centrality(square) + 2 * CountBits(targets));
        if (targets & enemyZone) {
            ++attackers;
            attackWeight += 6 * CountBits(targets & enemyZone);
        }
    }
    Bitboard bishops = position.Pieces(color, Bishop);
    while (bishops) {
        const Square square = PopLowest(bishops);
        const Bitboard targets = kAttacks.bishop[color][square] & ~own;
        score.Add(3 * Centrality(square) + 2 * CountBits(targets), 2 * Centrality(square));
        if (targets & enemyZone) {
            ++attackers;
            attackWeight += 5 * CountBits(targets & enemyZone);
        }
    }
    Bitboard queens = position.Pieces(color, Queen) | position.Pieces(color, PromotedPawn);
    while (queens) {
        const Square square = PopLowest(queens);
        score.Add(2 * Centrality(square), 3 * Centrality(square) + 2 * (7 - KingDistance(square, enemyKing)));
        const Bitboard targets = kAttacks.queen[square] & ~own;
        if (targets & enemyZone) {
            ++attackers;
            attackWeight += 4 * CountBits(targets & enemyZone);
        }
    }
    Bitboard rooks = position.Pieces(color, Rook);
    while (rooks) {
        const Square square = PopLowest(rooks);
        // The attack set includes the first blocker of either colour, so own pieces have to be
        // masked out.
        const Bitboard targets = RookAttacks(square, occupied) & ~own;
        score.Add(2 * CountBits(targets), 3 * CountBits(targets));
        const Bitboard file = FileBits(FileOf(square));
        // A file without own pawns earns 16 in the middle game when it is fully open, but 8 when
        // an enemy pawn stands on it.
        if (!(file & ownPawns)) score.Add(file & position.Pieces(them, Pawn) ? 8 : 16, 8);
        if (targets & enemyZone) {
            ++attackers;
            attackWeight += 8 * CountBits(targets & enemyZone);
        }
    }
    // One attacker alone rarely hurts; several together do.
    if (attackers >= 2) score.Add(attackWeight * attackers / 2, 0);

    // The King: sheltered in the middle game, active in the ending.
    const Square king = position.KingSquare(color);
    const Bitboard shelter = kAttacks.king[king] & own & ~position.Pieces(color, King);
    // The first rank step from home is free and each further one costs 6. A White King on e1 with
    // three own neighbours scores 12 - 9 - 0 = 3 for the middle game.
    score.Add(4 * CountBits(shelter) - 3 * Centrality(king) - 6 * std::max(0, RelativeRank(color, king) - 1),
              4 * Centrality(king));
}

// A side that cannot win without pawns: a lone minor piece, one queen or
// promoted pawn, or nothing at all.
bool CannotMate(const Position& position, Color color) {
    // A pawn or Rook settles the matter before material is compared. Below the 400 limit, a queen
    // with a promoted pawn (390) still counts as unable to win, while two queens (400) do not.
    if (position.Pieces(color, Pawn) || position.Pieces(color, Rook)) return false;
    return MaterialOf(position, color) < 400;
}

// The squares of the box a Rook's file and rank shut a King into.
int BoxArea(Square rook, Square king) {
    const int rookFile = FileOf(rook);
    const int rookRank = RankOf(rook);
    const int kingFile = FileOf(king);
    const int kingRank = RankOf(king);
    // 64 stands for "no box", since a King on the Rook's own line is not shut in. A real box is at
    // most 7 * 7 = 49.
    if (kingFile == rookFile || kingRank == rookRank) return 64;
    const int width = kingFile < rookFile ? rookFile : 7 - rookFile;
    const int height = kingRank < rookRank ? rookRank : 7 - rookRank;
    return width * height;
}

// Against a lone King: drive it to the edge, shut it in with a Rook, and
// bring the own King close.
int MopUp(const Position& position, Color strong) {
    const Square loser = position.KingSquare(Opponent(strong));
    const Square winner = position.KingSquare(strong);
    // A lone King in the corner with the other King two steps away gives 60 + 36 + 50 = 146.
    int bonus =
        20 * (3 - EdgeDistance(loser)) + 6 * (6 - Centrality(loser)) + 10 * (7 - KingDistance(winner, loser));
    Bitboard rooks = position.Pieces(strong, Rook);
    int smallest = 64;
    while (rooks) smallest = std::min(smallest, BoxArea(PopLowest(rooks), loser));
    // Only the tightest Rook box counts, and smaller is better: an area of 6 adds 3 * 43 = 129.
    if (smallest < 64) bonus += 3 * (49 - smallest);
    return bonus;
}

}  // namespace

int MaterialOf(const Position& position, Color color) {
    int material = 0;
    // The loop relies on the kinds being numbered from Pawn up to King, in the order of
    // kPieceValue.
    for (int kind = Pawn; kind < King; ++kind)
        material += kPieceValue[kind] * CountBits(position.Pieces(color, static_cast<PieceKind>(kind)));
    return material;
}

int Evaluate(const Position& position) {
    Score score[2];
    int phase = 0;
    for (const Color color : {White, Black}) {
        const int material = MaterialOf(position, color);
        score[color].Add(material, material);
        // Unpromoted pawns are left out, so pawn trades alone do not move the score towards the
        // ending.
        phase += material - kPieceValue[Pawn] * CountBits(position.Pieces(color, Pawn));
        EvaluatePawns(position, color, score[color]);
        EvaluatePieces(position, color, score[color]);
    }
    // Promoted pawns raise the phase, so it could pass the opening value of 4840. Without the cap
    // the ending weight below would become negative.
    phase = std::min(phase, kOpeningPhase);
    const int middle = score[White].middle - score[Black].middle;
    const int end = score[White].end - score[Black].end;
    // At phase 2420 both totals weigh half; at 0 only the ending total counts.
    int white = (middle * phase + end * (kOpeningPhase - phase)) / kOpeningPhase;

    const Color strong = white >= 0 ? White : Black;
    const Color weak = Opponent(strong);
    if (CannotMate(position, strong)) {
        // An edge that can hardly win is kept small but not zero, so the search still prefers the
        // better side: 200 becomes 25.
        white /= 8;
    } else if (position.Pieces(weak) == position.Pieces(weak, King)) {
        const int mopUp = MopUp(position, strong);
        white += strong == White ? mopUp : -mopUp;
    }

    // A running count that the weaker side started: the closer its end, the
    // less the advantage is worth.
    const Counting& counting = position.CountingState();
    // A count started by the stronger side does not shrink its own score.
    if (counting.IsRunning() && counting.side == weak && white != 0) {
        // With limit 16 and number 12, 5 moves are left, and a score of 200 becomes 200 * 21 / 32
        // = 131. At 0 left the score is halved, never erased.
        const int left = std::max(0, counting.limit - counting.number + 1);
        if (left < 16) white = white * (16 + left) / 32;
    }
    return position.SideToMove() == White ? white : -white;
}

}  // namespace search
