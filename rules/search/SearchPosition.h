#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/ChessGameData.h"
#include "rules/ThaiChessEnums.h"
#include "rules/search/Bitboard.h"
#include "rules/search/SearchMove.h"

namespace search {

// The running draw count as the game record keeps it: the side that started
// it, its kind, its limit and its current number.
struct Counting {
    CountingType type = CountingType::None;
    Color side = White;
    int32_t limit = 0;
    int32_t number = 0;

    bool IsRunning() const { return type != CountingType::None; }
};

// How a position ends the game at the start of the turn of the side to move,
// by the rules engine's end test.
struct EndVerdict {
    ThaiChessEnd end = ThaiChessEnd::None;
    ThaiChessPlaySide winner = ThaiChessPlaySide::None;
};

// A compact position for search: bitboards per colour and kind, a square
// table, an incremental hash key, and make / unmake on a stack of per-move
// state. It follows the rules engine exactly (moves, check, promotion, the
// count number, the repetition window since the last capture or promotion,
// bare material), but generates legal moves directly from checks and pins.
class Position {
public:
    Position();

    // The starting position, White (Player1) to move.
    static Position Start();

    // From the live pieces of a game record, its side to move and its count.
    // The repetition window starts empty. Refused when a live piece stands
    // off the board or on another's square, or the side to move is unset.
    bool SetFromGame(const ChessGameData& data, std::string& error);
    // Through the rules engine's FEN reader, so both accept the same texts.
    bool SetFromFen(std::string_view fen, std::string& error);
    // The position in the FEN the rules engine reads ("- - 0 N" for the
    // fields it ignores, N counted from the moves made on this object).
    std::string Fen() const;

    Color SideToMove() const { return _sideToMove; }
    Piece PieceOn(Square square) const { return _board[square]; }
    Bitboard Pieces(Color color) const { return _byColor[color]; }
    Bitboard Pieces(Color color, PieceKind kind) const { return _byColor[color] & _byKind[kind]; }
    Bitboard Occupied() const { return _byColor[White] | _byColor[Black]; }
    Square KingSquare(Color color) const { return LowestSquare(Pieces(color, King)); }
    uint64_t Key() const { return _key; }
    // The key computed from scratch (the incremental one must always equal it).
    uint64_t ComputeKey() const;
    const Counting& CountingState() const { return _counting; }
    void SetCounting(const Counting& counting) { _counting = counting; }
    int MovesMade() const { return static_cast<int>(_states.size()); }

    void GenerateLegal(MoveList& moves) const;
    // Legal moves below `depth` plies (1 at depth 0).
    uint64_t Perft(int depth);

    bool InCheck() const { return Checkers() != 0; }
    Bitboard Checkers() const;
    // Pieces of `by` that attack `square` with the given occupancy.
    Bitboard AttackersTo(Square square, Bitboard occupied, Color by) const;
    bool IsCapture(Move move) const { return _board[move.To()] != kNoPiece; }

    void MakeMove(Move move);
    void UnmakeMove();
    // Passes the turn (search only: null-move pruning). The repetition
    // window restarts, so no position is counted across the pass.
    void MakeNullMove();
    void UnmakeNullMove();

    // The legal move written as `text`; a promotion may be written with or
    // without its "m"; a suffix on a move that does not promote is refused.
    Move FindLegalMove(std::string_view text) const;

    // How often the current position occurs in the repetition window,
    // itself included (0 for a position reached by no move).
    int RepetitionCount() const;
    // The side to move holds only its King, or its King and one Knight,
    // against a lone King, or a lone King against King and Knight.
    bool IsBareMaterial() const;
    // The end test of the rules engine for the side to move.
    EndVerdict EndAtTurnStart() const;

private:
    struct State {
        Move move;
        Piece captured = kNoPiece;
        uint64_t key = 0;
        int32_t countingNumber = 0;
        int windowStart = 0;
    };

    void Clear();
    void PutPiece(Piece piece, Square square);
    void RemovePiece(Square square);
    Bitboard PinnedPieces(Color color) const;

    Bitboard _byColor[2] = {0, 0};
    Bitboard _byKind[kKindCount] = {};
    Piece _board[64] = {};
    Color _sideToMove = White;
    uint64_t _key = 0;
    Counting _counting;
    int _firstMoveNumber = 1;
    // Keys of the positions after each move made; the window of the current
    // position runs from `_windowStart` to the end.
    std::vector<uint64_t> _keyHistory;
    int _windowStart = 0;
    std::vector<State> _states;
};

ThaiChessPlaySide PlaySideOf(Color color);

}  // namespace search
