#pragma once

#include <cstdint>
#include <string_view>

// Values are stored as int32 in memory and as JSON numbers; a value read from
// JSON may lie outside the listed ones and must be handled as "none of them".

enum class ThaiChessType : int32_t {
    None = 0,
    Pawn = 1,
    Rook = 2,
    Knight = 3,
    Bishop = 4,
    Queen = 5,
    King = 6
};

enum class ThaiChessPlaySide : int32_t { None = 0, Player1 = 1, Player2 = 2 };

enum class ThaiChessEnd : int32_t {
    None = 0,
    Checkmate = 1,
    Stalemate = 2,
    HonorDrawReach = 3,
    Timeup = 4,
    DrawAgree = 5,
    Concede = 6,
    Leave = 7,
    AdvPlayerDraw = 8,
    RepeatExceed = 9,
    Error = 64,
};

enum class CountingType : int32_t { None = 0, Board = 1, Piece = 2 };

enum class ChessActionType : int32_t { None = 0, Move = 1, Counting = 2 };

// Enumerator names as written in the code ("Checkmate", "Player1", ...);
// "Unknown" for a value that is none of them.
std::string_view ThaiChessEndName(ThaiChessEnd end);
std::string_view ThaiChessPlaySideName(ThaiChessPlaySide side);
std::string_view CountingTypeName(CountingType type);
