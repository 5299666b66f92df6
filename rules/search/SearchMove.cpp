/*
 * Writes squares and moves as text and reads move text back by its shape alone, so a parsed move
 * still has to be matched against the legal ones.
 */
#include "rules/search/SearchMove.h"

namespace search {

std::string SquareName(Square square) {
    return {static_cast<char>('a' + FileOf(square)), static_cast<char>('1' + RankOf(square))};
}

std::string Move::Text() const {
    if (IsNone()) return "0000";
    std::string text = SquareName(From()) + SquareName(To());
    if (IsPromotion()) text += 'm';
    return text;
}

// "a5a6m" gives a5, a6 and the suffix flag; "a9a4", "A3a4" and "a5a6q" give nothing.
std::optional<MoveText> ParseMoveText(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    if (text.size() == 5 && text[4] != 'm') return std::nullopt;
    auto square = [](char file, char rank) -> std::optional<Square> {
        if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
        return MakeSquare(file - 'a', rank - '1');
    };
    const auto from = square(text[0], text[1]);
    const auto to = square(text[2], text[3]);
    if (!from || !to) return std::nullopt;
    return MoveText{*from, *to, text.size() == 5};
}

}  // namespace search
