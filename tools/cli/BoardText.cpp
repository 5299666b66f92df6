/*
 * Builds the board line by line from the top, with file letters above and below and the rank digit
 * at both ends of each row, reversing both axes for Player2 so that the board is turned and not
 * mirrored.
 */
#include "tools/cli/BoardText.h"

#include "rules/ThaiChessFen.h"

namespace {

std::string FileLine(bool flipped) {
    // As wide as the margin a row puts before its first square: a space, the rank and two spaces.
    std::string line = "    ";
    for (int32_t i = 0; i < ThaiChessBoard::BOARD_SIZE; ++i) {
        const int32_t x = flipped ? ThaiChessBoard::MAX_BOARD_IND - i : i;
        line += ' ';
        line += static_cast<char>('a' + x);
        if (i < ThaiChessBoard::MAX_BOARD_IND) line += ' ';
    }
    return line + "\n";
}

}  // namespace

std::string BoardText::Draw(const ThaiChessBoard& board, ThaiChessPlaySide bottomSide) {
    const bool flipped = bottomSide == ThaiChessPlaySide::Player2;
    std::string text = FileLine(flipped);
    for (int32_t row = 0; row < ThaiChessBoard::BOARD_SIZE; ++row) {
        // Row 0 is printed first, so it holds the highest rank for Player1 and rank 1 when
        // flipped.
        const int32_t y = flipped ? row : ThaiChessBoard::MAX_BOARD_IND - row;
        const char rank = static_cast<char>('1' + y);
        text += ' ';
        text += rank;
        text += "  ";
        for (int32_t i = 0; i < ThaiChessBoard::BOARD_SIZE; ++i) {
            const int32_t x = flipped ? ThaiChessBoard::MAX_BOARD_IND - i : i;
            const ChessData* chessData = board.GetChessDataOnBoard(x, y);
            const std::string piece = chessData ? ThaiChessFen::PieceText(*chessData) : ".";
            text += ' ';
            text += piece;
            // Pads a single letter or "." to the width of "M~", so each square takes three columns
            // and stays under its file letter.
            if (piece.size() < 2) text += ' ';
        }
        text += "  ";
        text += rank;
        text += '\n';
    }
    return text + FileLine(flipped);
}
