/*
 * Precomputes the board geometry that move generation and evaluation look up, and works out rook
 * attacks for a given occupancy. BuildTables fills one zeroed AttackTables from step lists and
 * file and rank geometry, and the result becomes kAttacks. RookAttacks then joins a rank lookup
 * with arithmetic on the file, so it depends on kAttacks being filled. Initialisers of globals in
 * other source files must not use either, because C++ leaves the order between source files open.
 */
#include "rules/search/Bitboard.h"

namespace search {
namespace {

constexpr bool OnBoard(int x, int y) {
    return x >= 0 && x < 8 && y >= 0 && y < 8;
}

// File and rank are checked separately, so a step over the board edge is dropped instead of
// wrapping to the next rank. A knight on a1 (0) keeps only c2 (10) and b3 (17).
Bitboard Steps(Square square, const int (*deltas)[2], int count) {
    Bitboard bits = 0;
    for (int i = 0; i < count; ++i) {
        const int x = FileOf(square) + deltas[i][0];
        const int y = RankOf(square) + deltas[i][1];
        if (OnBoard(x, y)) bits |= SquareBit(MakeSquare(x, y));
    }
    return bits;
}

AttackTables BuildTables() {
    static constexpr int kKing[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    static constexpr int kKnight[8][2] = {{1, 2}, {1, -2}, {-1, 2}, {-1, -2},
                                          {2, 1}, {2, -1}, {-2, 1}, {-2, -1}};
    static constexpr int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    static constexpr int kWhiteForward[1][2] = {{0, 1}};
    static constexpr int kBlackForward[1][2] = {{0, -1}};
    static constexpr int kWhiteCapture[2][2] = {{1, 1}, {-1, 1}};
    static constexpr int kBlackCapture[2][2] = {{1, -1}, {-1, -1}};

    AttackTables tables{};
    for (Square square = 0; square < 64; ++square) {
        tables.king[square] = Steps(square, kKing, 8);
        tables.knight[square] = Steps(square, kKnight, 8);
        tables.queen[square] = Steps(square, kDiagonal, 4);
        tables.bishop[White][square] = tables.queen[square] | Steps(square, kWhiteForward, 1);
        tables.bishop[Black][square] = tables.queen[square] | Steps(square, kBlackForward, 1);
        tables.pawnCapture[White][square] = Steps(square, kWhiteCapture, 2);
        tables.pawnCapture[Black][square] = Steps(square, kBlackCapture, 2);
        Bitboard file = 0;
        for (int y = 0; y < 8; ++y) file |= SquareBit(MakeSquare(FileOf(square), y));
        tables.fileMask[square] = file;
        Bitboard rank = Bitboard{0xFF} << (8 * RankOf(square));
        // Both the file and the rank contain the square itself, so it is taken out once here.
        tables.rookRays[square] = (file | rank) & ~SquareBit(square);
    }
    for (Square a = 0; a < 64; ++a) {
        for (Square b = 0; b < 64; ++b) {
            if (a == b) continue;
            const int dx = FileOf(b) - FileOf(a);
            const int dy = RankOf(b) - RankOf(a);
            // Pairs that share no rank or file keep the zero from the initialisation, which
            // readers see as "no line".
            if (dx != 0 && dy != 0) continue;
            const int stepX = (dx > 0) - (dx < 0);
            const int stepY = (dy > 0) - (dy < 0);
            Bitboard between = 0;
            int x = FileOf(a) + stepX;
            int y = RankOf(a) + stepY;
            // The walk must end, because b lies on the same rank or file in the step direction.
            // From a1 to d1 it collects b1 and c1, the value 0x6.
            while (MakeSquare(x, y) != b) {
                between |= SquareBit(MakeSquare(x, y));
                x += stepX;
                y += stepY;
            }
            tables.between[a][b] = between;
            tables.line[a][b] = dx == 0 ? tables.fileMask[a] : Bitboard{0xFF} << (8 * RankOf(a));
        }
    }
    for (int file = 0; file < 8; ++file) {
        for (int inner = 0; inner < 64; ++inner) {
            // The two edge squares are left out of the index because a ray stops there whether or
            // not they are occupied. For file 3 and inner 16 the blocker is on bit 5, and the
            // attack is bits 0, 1, 2, 4 and 5, or 0x37.
            const int occupied = inner << 1;
            int attack = 0;
            for (int x = file + 1; x < 8; ++x) {
                attack |= 1 << x;
                if (occupied & (1 << x)) break;
            }
            for (int x = file - 1; x >= 0; --x) {
                attack |= 1 << x;
                if (occupied & (1 << x)) break;
            }
            tables.rankAttack[file][inner] = static_cast<uint8_t>(attack);
        }
    }
    return tables;
}

}  // namespace

const AttackTables kAttacks = BuildTables();

Bitboard RookAttacks(Square square, Bitboard occupied) {
    // Rank: a table on the six inner squares of the rank.
    const int shift = 8 * RankOf(square);
    // The extra 1 skips the a-file, and the mask keeps files b to g.
    const int inner = static_cast<int>((occupied >> (shift + 1)) & 0x3F);
    const Bitboard rank = static_cast<Bitboard>(kAttacks.rankAttack[FileOf(square)][inner]) << shift;
    // File: the subtraction trick forwards, and on the byte-swapped board backwards.
    const Bitboard mask = kAttacks.fileMask[square];
    const Bitboard self = SquareBit(square);
    const Bitboard fileOccupied = occupied & mask;
    // The borrow runs up from the rook and clears the first blocker, while lower bits stay as they
    // were; the swapped line does the same downwards. The XOR therefore leaves the squares up to
    // and including each blocker. A rook on a1 with a piece on a4 gets a2, a3 and a4.
    Bitboard forward = fileOccupied - 2 * self;
    Bitboard reverse = __builtin_bswap64(__builtin_bswap64(fileOccupied) - 2 * __builtin_bswap64(self));
    const Bitboard file = (forward ^ reverse) & mask;
    return rank | file;
}

}  // namespace search
