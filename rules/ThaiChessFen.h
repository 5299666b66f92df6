#pragma once

#include <string>
#include <string_view>

#include "rules/ChessGameData.h"

class ThaiChessCtrl;

// Positions in FEN as chess-variant programs write makruk: ranks 8 to 1,
// files a to h; K king, M queen, S bishop, N knight, R rook, P pawn, upper
// case for Player1; "M~" is a promoted pawn; side to move "w" (Player1) or
// "b". The remaining fields are read and ignored, and written "- - 0 N".
class ThaiChessFen {
public:
    static constexpr std::string_view START_FEN = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1";

    // Builds a fresh game record: ids from 1, Player1's pieces first; each
    // side's list holds its pawns, its King, then queens, rooks, knights and
    // bishops, each kind by file then rank (the starting FEN gives the default
    // record). Refused, with `error` set and `data` cleared, when the text is
    // malformed, a side has not exactly one King or more than 16 pieces, an
    // unpromoted pawn stands in its promotion zone, or the side not to move is
    // in check.
    static bool Read(std::string_view fen, ChessGameData& data, std::string& error);

    // Read into the controller's record and place it on its board.
    static bool Load(ThaiChessCtrl& ctrl, std::string_view fen, std::string& error);

    // The record's position; the move number is 1 + moves played / 2.
    // Refused when the record has no side to move or a live piece off the board.
    static bool Write(const ChessGameData& data, std::string& fen, std::string& error);

    // The piece's FEN text: its letter in its side's case, "M~" / "m~" for a promoted pawn.
    static std::string PieceText(const ChessData& chessData);
};
