#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/search/Bitboard.h"

namespace search {

// Kinds of piece. A promoted pawn moves like the queen but stays a pawn for
// the counting rules and in the position text ("M~").
enum PieceKind : uint8_t {
    NoKind = 0,
    Pawn = 1,
    PromotedPawn = 2,
    Queen = 3,
    Bishop = 4,
    Knight = 5,
    Rook = 6,
    King = 7,
};
constexpr int kKindCount = 8;

// A piece is its colour (bit 3) and its kind; 0 is an empty square.
using Piece = uint8_t;
constexpr Piece kNoPiece = 0;
constexpr Piece MakePiece(Color color, PieceKind kind) {
    return static_cast<Piece>((color << 3) | kind);
}
constexpr PieceKind KindOf(Piece piece) {
    return static_cast<PieceKind>(piece & 7);
}
constexpr Color ColorOf(Piece piece) {
    return static_cast<Color>(piece >> 3);
}

// A move in 16 bits: source, target and whether it promotes (a pawn
// reaching its sixth rank always does). 0 is no move.
class Move {
public:
    constexpr Move() = default;
    constexpr Move(Square from, Square to, bool promote)
        : _bits(static_cast<uint16_t>(from | (to << 6) | (promote ? 1 << 12 : 0))) {}

    constexpr Square From() const { return _bits & 63; }
    constexpr Square To() const { return (_bits >> 6) & 63; }
    constexpr bool IsPromotion() const { return (_bits >> 12) & 1; }
    constexpr bool IsNone() const { return _bits == 0; }
    constexpr uint16_t Bits() const { return _bits; }
    constexpr bool operator==(const Move&) const = default;

    // "a5a6m" for a promotion, "a3a4" otherwise, as UCI tools write makruk.
    std::string Text() const;

private:
    uint16_t _bits = 0;
};

// Source and target of a move text: "a3a4", or with the promotion suffix
// "m" ("a5a6m"). Nothing else is read.
struct MoveText {
    Square from = 0;
    Square to = 0;
    bool hasPromotionSuffix = false;
};
std::optional<MoveText> ParseMoveText(std::string_view text);
std::string SquareName(Square square);

// Legal moves of one position. No position has more than about a hundred.
class MoveList {
public:
    static constexpr int kCapacity = 256;

    void Add(Move move) { _moves[_size++] = move; }
    int Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    Move operator[](int index) const { return _moves[index]; }
    const Move* begin() const { return _moves.data(); }
    const Move* end() const { return _moves.data() + _size; }
    void Clear() { _size = 0; }

private:
    std::array<Move, kCapacity> _moves;
    int _size = 0;
};

}  // namespace search
