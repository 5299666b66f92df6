#pragma once

#include <bit>
#include <cstdint>

// Squares are 0..63, square = y * 8 + x (a1 = 0, h1 = 7, a8 = 56). White is
// Player1 (home rank 0, pawns move up the board), Black is Player2.
namespace search {

using Bitboard = uint64_t;
using Square = int;

enum Color : int { White = 0, Black = 1 };

constexpr Color Opponent(Color color) {
    return static_cast<Color>(color ^ 1);
}
constexpr Square MakeSquare(int x, int y) {
    return y * 8 + x;
}
constexpr int FileOf(Square square) {
    return square & 7;
}
constexpr int RankOf(Square square) {
    return square >> 3;
}
constexpr Bitboard SquareBit(Square square) {
    return Bitboard{1} << square;
}

inline Square LowestSquare(Bitboard bits) {
    return std::countr_zero(bits);
}
inline Square PopLowest(Bitboard& bits) {
    const Square square = std::countr_zero(bits);
    bits &= bits - 1;
    return square;
}
inline int CountBits(Bitboard bits) {
    return std::popcount(bits);
}

// Attack tables, built once before main() from constant data only.
struct AttackTables {
    Bitboard king[64];
    Bitboard knight[64];
    // One step diagonally: the queen (met) and the promoted pawn.
    Bitboard queen[64];
    // One step diagonally or one step straight forward, by colour.
    Bitboard bishop[2][64];
    // The two forward diagonals a pawn captures on, by colour.
    Bitboard pawnCapture[2][64];
    // Squares strictly between two squares on one rank or file, else empty.
    Bitboard between[64][64];
    // The whole rank or file through two squares, else empty.
    Bitboard line[64][64];
    // Empty-board rook rays.
    Bitboard rookRays[64];
    Bitboard fileMask[64];
    // Attacks along the first rank for a square's file and the six inner
    // occupancy bits of that rank.
    uint8_t rankAttack[8][64];
};

extern const AttackTables kAttacks;

Bitboard RookAttacks(Square square, Bitboard occupied);

}  // namespace search
