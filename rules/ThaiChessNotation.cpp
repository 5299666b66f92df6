/*
 * Converts squares and moves between board coordinates and text, and looks a parsed move up in a
 * move list. A typed move passes through ParseMove and then FindMove; parsing checks only the
 * form, so legality depends on the list given.
 */
#include "rules/ThaiChessNotation.h"

std::string ThaiChessNotation::SquareText(int32_t x, int32_t y) {
    // ParseSquare refuses this text, so an off-board square cannot be read back as a real one.
    if (!ThaiChessBoard::IsValidInd(x, y)) return "??";
    return {static_cast<char>('a' + x), static_cast<char>('1' + y)};
}

std::string ThaiChessNotation::MoveDataText(const ChessMoveData& moveData) {
    return SquareText(moveData._fromX, moveData._fromY) + SquareText(moveData._toX, moveData._toY);
}

std::string ThaiChessNotation::MoveListText(const ChessMoveDatas& moveDatas) {
    std::string text;
    // Four characters and a space per move; three moves need 14 of the 15 reserved.
    text.reserve(moveDatas.size() * 5);
    for (const ChessMoveData& moveData : moveDatas) {
        if (!text.empty()) text += ' ';
        text += MoveDataText(moveData);
    }
    return text;
}

std::optional<ThaiChessNotation::Square> ThaiChessNotation::ParseSquare(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    char file = text[0];
    if (file >= 'A' && file <= 'H') file = static_cast<char>(file - 'A' + 'a');
    const char rank = text[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
    return Square{file - 'a', rank - '1'};
}

std::optional<ThaiChessNotation::MoveText> ThaiChessNotation::ParseMove(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    const auto from = ParseSquare(text.substr(0, 2));
    const auto to = ParseSquare(text.substr(2, 2));
    if (!from || !to) return std::nullopt;
    return MoveText{*from, *to};
}

// The result points into the given list and is valid only while that list is unchanged; null means
// no match.
const ChessMoveData* ThaiChessNotation::FindMove(const ChessMoveDatas& moveDatas, const MoveText& move) {
    for (const ChessMoveData& moveData : moveDatas) {
        if (moveData._fromX == move._from._x && moveData._fromY == move._from._y &&
            moveData._toX == move._to._x && moveData._toY == move._to._y) {
            return &moveData;
        }
    }
    return nullptr;
}
