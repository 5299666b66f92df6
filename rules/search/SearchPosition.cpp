/*
 * Holds a position as a board array and as bitboards by colour and kind, along with a hash key
 * that changes with each piece put or removed. A position is loaded from a rules-engine record,
 * directly or by way of a FEN, and is checked before use. Move generation yields only legal moves,
 * so making one tests nothing. Making a move pushes a saved state and a key, and the matching
 * unmake pops both, so the calls must nest in strict reverse order. The end test combines the
 * legal moves, the running count and the key history.
 */
#include "rules/search/SearchPosition.h"

#include "rules/ChessData.h"
#include "rules/ThaiChessFen.h"
#include "rules/search/Zobrist.h"

namespace search {
namespace {

// A pawn reaching this rank (counted from its own side) is promoted.
constexpr int kPromotionRank = 5;

constexpr int Forward(Color color) {
    return color == White ? 8 : -8;
}

// Ranks count from 0, so White promotes from index 5 (a6) and Black from index 2 down (a3).
constexpr bool IsPromotionSquare(Color color, Square square) {
    return color == White ? RankOf(square) >= kPromotionRank : RankOf(square) <= 7 - kPromotionRank;
}

// NoKind makes SetFromGame refuse the record.
PieceKind KindOfRecord(const ChessData& chessData) {
    switch (chessData._type) {
        case ThaiChessType::Pawn:
            return chessData._isPromote ? PromotedPawn : Pawn;
        case ThaiChessType::Rook:
            return Rook;
        case ThaiChessType::Knight:
            return Knight;
        case ThaiChessType::Bishop:
            return Bishop;
        case ThaiChessType::Queen:
            return Queen;
        case ThaiChessType::King:
            return King;
        default:
            return NoKind;
    }
}

// Indexed by PieceKind, so the letters must keep the order of that enum. A promoted pawn shares
// 'M' with the queen; Fen adds the "~" that tells them apart.
char LetterOf(PieceKind kind) {
    static constexpr char kLetters[] = {'?', 'P', 'M', 'M', 'S', 'N', 'R', 'K'};
    return kLetters[kind];
}

// Targets of a piece other than a pawn or the King.
Bitboard PieceTargets(PieceKind kind, Color color, Square from, Bitboard occupied) {
    // Only the Rook depends on `occupied`. Squares held by own pieces are not filtered here;
    // GenerateLegal masks them out.
    switch (kind) {
        case PromotedPawn:
        case Queen:
            return kAttacks.queen[from];
        case Bishop:
            return kAttacks.bishop[color][from];
        case Knight:
            return kAttacks.knight[from];
        case Rook:
            return RookAttacks(from, occupied);
        default:
            return 0;
    }
}

}  // namespace

ThaiChessPlaySide PlaySideOf(Color color) {
    return color == White ? ThaiChessPlaySide::Player1 : ThaiChessPlaySide::Player2;
}

Position::Position() {
    _states.reserve(256);
}

void Position::Clear() {
    *this = Position();
}

Position Position::Start() {
    Position position;
    std::string error;
    position.SetFromFen(ThaiChessFen::START_FEN, error);
    return position;
}

// The square must be empty: a piece already there would stay in its bitboards and in the key.
void Position::PutPiece(Piece piece, Square square) {
    const Bitboard bit = SquareBit(square);
    _board[square] = piece;
    _byColor[ColorOf(piece)] |= bit;
    _byKind[KindOf(piece)] |= bit;
    _key ^= kZobrist.piece[piece][square];
}

// The square must hold a piece. XOR undoes itself, so the same table entry that put the piece into
// the key takes it out.
void Position::RemovePiece(Square square) {
    const Piece piece = _board[square];
    const Bitboard bit = SquareBit(square);
    _board[square] = kNoPiece;
    _byColor[ColorOf(piece)] &= ~bit;
    _byKind[KindOf(piece)] &= ~bit;
    _key ^= kZobrist.piece[piece][square];
}

// Starts from a cleared position, and clears again on a refusal met halfway, so a failed load
// never leaves some of the pieces standing.
bool Position::SetFromGame(const ChessGameData& data, std::string& error) {
    Clear();
    if (data._turnPlaySide != ThaiChessPlaySide::Player1 &&
        data._turnPlaySide != ThaiChessPlaySide::Player2) {
        error = "the game has no side to move";
        return false;
    }
    int kings[2] = {0, 0};
    // Captured pieces can remain in the record, marked dead, and must not reach the board.
    for (const auto& [id, chessData] : data._board._chessDataDic) {
        if (chessData->_isDead) continue;
        const PieceKind kind = KindOfRecord(*chessData);
        const bool knownSide = chessData->_playSide == ThaiChessPlaySide::Player1 ||
                               chessData->_playSide == ThaiChessPlaySide::Player2;
        if (kind == NoKind || !knownSide) {
            error = "piece " + std::to_string(id) + " has no known kind or side";
            Clear();
            return false;
        }
        if (chessData->_x < 0 || chessData->_x > 7 || chessData->_y < 0 || chessData->_y > 7) {
            error = "piece " + std::to_string(id) + " stands off the board";
            Clear();
            return false;
        }
        const Square square = MakeSquare(chessData->_x, chessData->_y);
        if (_board[square] != kNoPiece) {
            error = "two pieces stand on " + SquareName(square);
            Clear();
            return false;
        }
        const Color color = chessData->_playSide == ThaiChessPlaySide::Player1 ? White : Black;
        // GenerateLegal relies on this: a pawn short of its promotion zone always has a square
        // ahead of it on the board.
        if (kind == Pawn && IsPromotionSquare(color, square)) {
            error = "an unpromoted pawn stands in its promotion zone at " + SquareName(square);
            Clear();
            return false;
        }
        if (kind == King) ++kings[color];
        PutPiece(MakePiece(color, kind), square);
    }
    // King safety, checks and pins are all worked out from one King square per side.
    if (kings[White] != 1 || kings[Black] != 1) {
        error = "each side needs exactly one King";
        Clear();
        return false;
    }
    _sideToMove = data._turnPlaySide == ThaiChessPlaySide::Player1 ? White : Black;
    if (_sideToMove == Black) _key ^= kZobrist.blackToMove;
    if (data.IsCounting()) {
        _counting.type = data._countingType;
        _counting.side = data._countingPlaySide == ThaiChessPlaySide::Player2 ? Black : White;
        _counting.limit = data._countingCount;
        _counting.number = data._countingNum;
    }
    _firstMoveNumber = 1 + data._board.CountMoveActions() / 2;
    return true;
}

// Goes through a temporary game record, so a FEN meets the same checks as a game in progress.
bool Position::SetFromFen(std::string_view fen, std::string& error) {
    ChessGameData data;
    if (!ThaiChessFen::Read(fen, data, error)) {
        Clear();
        return false;
    }
    return SetFromGame(data, error);
}

std::string Position::Fen() const {
    std::string fen;
    // Ranks run from the eighth down. Empty squares are counted until a piece or the end of the
    // rank: three empty, a black promoted pawn, four empty gives "3m~4".
    for (int y = 7; y >= 0; --y) {
        int empty = 0;
        for (int x = 0; x < 8; ++x) {
            const Piece piece = _board[MakeSquare(x, y)];
            if (piece == kNoPiece) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = LetterOf(KindOf(piece));
            fen += ColorOf(piece) == White ? letter : static_cast<char>(letter - 'A' + 'a');
            if (KindOf(piece) == PromotedPawn) fen += '~';
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (y > 0) fen += '/';
    }
    fen += _sideToMove == White ? " w" : " b";
    fen += " - - 0 " + std::to_string(_firstMoveNumber + (MovesMade() + (_sideToMove == Black ? 1 : 0)) / 2);
    return fen;
}

// Builds from nothing the key that the piece and move functions maintain step by step; the two
// must agree. The count is not part of it, so positions differing only in their count share a key.
uint64_t Position::ComputeKey() const {
    uint64_t key = _sideToMove == Black ? kZobrist.blackToMove : 0;
    for (Square square = 0; square < 64; ++square) {
        if (_board[square] != kNoPiece) key ^= kZobrist.piece[_board[square]][square];
    }
    return key;
}

// `occupied` is a parameter so that a caller can ask about a changed board, as GenerateLegal does
// with the King lifted off. The final mask also drops attackers that are absent from that set.
Bitboard Position::AttackersTo(Square square, Bitboard occupied, Color by) const {
    const Bitboard own = _byColor[by];
    const Color other = Opponent(by);
    // A piece of `by` attacks `square` exactly when the same kind of the
    // other colour standing on `square` would attack the piece's square.
    return ((kAttacks.pawnCapture[other][square] & _byKind[Pawn]) |
            (kAttacks.knight[square] & _byKind[Knight]) | (kAttacks.king[square] & _byKind[King]) |
            (kAttacks.queen[square] & (_byKind[Queen] | _byKind[PromotedPawn])) |
            (kAttacks.bishop[other][square] & _byKind[Bishop]) |
            (RookAttacks(square, occupied) & _byKind[Rook])) &
           own & occupied;
}

Bitboard Position::Checkers() const {
    return AttackersTo(KingSquare(_sideToMove), Occupied(), Opponent(_sideToMove));
}

// Own pieces standing alone between the King and an enemy Rook on its rank
// or file. The Rook is the only piece that moves further than one step, so
// it is the only one that pins.
Bitboard Position::PinnedPieces(Color color) const {
    const Square king = KingSquare(color);
    const Bitboard occupied = Occupied();
    Bitboard snipers = kAttacks.rookRays[king] & Pieces(Opponent(color), Rook);
    Bitboard pinned = 0;
    while (snipers) {
        const Square sniper = PopLowest(snipers);
        const Bitboard between = kAttacks.between[king][sniper] & occupied;
        // Clearing the lowest bit leaves 0 only when a single piece stands between. With a King on
        // e1 and an enemy Rook on e8, an own piece alone on e3 is pinned; with another on e5
        // neither is. A lone enemy piece is masked out by colour.
        if (between && !(between & (between - 1))) pinned |= between & _byColor[color];
    }
    return pinned;
}

// Finds legal moves without making them: King steps are tested one by one, while other pieces are
// limited by two masks, one for answering a check and one for staying in a pin.
void Position::GenerateLegal(MoveList& moves) const {
    moves.Clear();
    const Color us = _sideToMove;
    const Color them = Opponent(us);
    const Bitboard own = _byColor[us];
    const Bitboard enemy = _byColor[them];
    const Bitboard occupied = own | enemy;
    const Square king = KingSquare(us);

    // The King steps to squares that no enemy attacks once it has left its
    // own square (a Rook's ray through the King's square counts).
    const Bitboard withoutKing = occupied ^ SquareBit(king);
    Bitboard kingTargets = kAttacks.king[king] & ~own;
    while (kingTargets) {
        const Square to = PopLowest(kingTargets);
        if (!AttackersTo(to, withoutKing & ~SquareBit(to), them)) moves.Add(Move(king, to, false));
    }

    const Bitboard checkers = AttackersTo(king, occupied, them);
    // More than one checker: no single capture or block answers both, so the King steps already
    // listed are all there is.
    if (checkers & (checkers - 1)) return;
    Bitboard allowed = ~own;
    // A lone checker must be taken or blocked: against a Rook on e8 checking a King on e1, other
    // pieces may only land on e2 to e8.
    if (checkers) allowed &= checkers | kAttacks.between[king][LowestSquare(checkers)];
    const Bitboard pinned = PinnedPieces(us);

    Bitboard pieces = own & ~_byKind[King];
    while (pieces) {
        const Square from = PopLowest(pieces);
        const PieceKind kind = KindOf(_board[from]);
        Bitboard targets;
        bool promotes = false;
        if (kind == Pawn) {
            targets = kAttacks.pawnCapture[us][from] & enemy;
            const Square ahead = from + Forward(us);
            if (!(occupied & SquareBit(ahead))) targets |= SquareBit(ahead);
            // One flag serves all the pawn's moves, since captures land on the same rank as the
            // step ahead: from a5, both a6 and b6 promote.
            promotes = IsPromotionSquare(us, ahead);
        } else {
            targets = PieceTargets(kind, us, from, occupied);
        }
        targets &= allowed;
        // A pinned piece may still slide along the line to its King, up to taking the Rook that
        // pins it.
        if (pinned & SquareBit(from)) targets &= kAttacks.line[king][from];
        while (targets) moves.Add(Move(from, PopLowest(targets), promotes));
    }
}

// Expects a legal move of this position and does not check it. The state is saved before anything
// changes, because UnmakeMove restores the key, count and window from it.
void Position::MakeMove(Move move) {
    const Square from = move.From();
    const Square to = move.To();
    State state;
    state.move = move;
    state.captured = _board[to];
    state.key = _key;
    state.countingNumber = _counting.number;
    state.windowStart = _windowStart;
    _states.push_back(state);

    const Piece piece = _board[from];
    // The captured piece has to go first, since PutPiece expects an empty square.
    if (state.captured != kNoPiece) RemovePiece(to);
    RemovePiece(from);
    PutPiece(move.IsPromotion() ? MakePiece(_sideToMove, PromotedPawn) : piece, to);

    // The number rises on moves of the side that is not counting: with White counting at 10,
    // White's move leaves 10 and Black's makes it 11. This must run before the side changes.
    if (_counting.IsRunning() && _counting.side != _sideToMove) ++_counting.number;
    _sideToMove = Opponent(_sideToMove);
    _key ^= kZobrist.blackToMove;

    // No earlier position can recur after a capture or promotion, so the window restarts at the
    // key pushed next: with 12 keys stored it becomes 12.
    if (state.captured != kNoPiece || move.IsPromotion()) _windowStart = static_cast<int>(_keyHistory.size());
    _keyHistory.push_back(_key);
}

void Position::UnmakeMove() {
    const State state = _states.back();
    _states.pop_back();
    _keyHistory.pop_back();
    _windowStart = state.windowStart;
    // The side goes back first, because the pawn restored below takes its colour from the side
    // that moved.
    _sideToMove = Opponent(_sideToMove);
    _counting.number = state.countingNumber;

    const Square from = state.move.From();
    const Square to = state.move.To();
    const Piece moved = _board[to];
    RemovePiece(to);
    PutPiece(state.move.IsPromotion() ? MakePiece(_sideToMove, Pawn) : moved, from);
    if (state.captured != kNoPiece) PutPiece(state.captured, to);
    // Putting pieces back has altered the key without the side to move; the saved key replaces the
    // result.
    _key = state.key;
}

// Passes the turn with the pieces and the count unchanged. The repetition window restarts here, so
// positions before the pass are not matched with those after it. Undo it with UnmakeNullMove only,
// as the saved state holds no real move.
void Position::MakeNullMove() {
    State state;
    state.key = _key;
    state.countingNumber = _counting.number;
    state.windowStart = _windowStart;
    _states.push_back(state);
    _sideToMove = Opponent(_sideToMove);
    _key ^= kZobrist.blackToMove;
    _windowStart = static_cast<int>(_keyHistory.size());
    _keyHistory.push_back(_key);
}

void Position::UnmakeNullMove() {
    const State state = _states.back();
    _states.pop_back();
    _keyHistory.pop_back();
    _windowStart = state.windowStart;
    _sideToMove = Opponent(_sideToMove);
    _counting.number = state.countingNumber;
    _key = state.key;
}

// Counts the move sequences of the given length; the position is unchanged on return. At depth 1
// the list size is the answer, as every listed move is legal, which saves making the last moves.
uint64_t Position::Perft(int depth) {
    if (depth <= 0) return 1;
    MoveList moves;
    GenerateLegal(moves);
    if (depth == 1) return static_cast<uint64_t>(moves.Size());
    uint64_t leaves = 0;
    for (const Move move : moves) {
        MakeMove(move);
        leaves += Perft(depth - 1);
        UnmakeMove();
    }
    return leaves;
}

// The suffix is optional for a promotion but refused elsewhere: "a5a6" and "a5a6m" find the same
// promoting move, while "a3a4m" finds none. Unreadable and illegal texts both give the empty move.
Move Position::FindLegalMove(std::string_view text) const {
    const auto parsed = ParseMoveText(text);
    if (!parsed) return Move();
    MoveList moves;
    GenerateLegal(moves);
    for (const Move move : moves) {
        if (move.From() != parsed->from || move.To() != parsed->to) continue;
        if (parsed->hasPromotionSuffix && !move.IsPromotion()) return Move();
        return move;
    }
    return Move();
}

int Position::RepetitionCount() const {
    if (_keyHistory.empty()) return 0;
    int count = 0;
    // Starts at the current position's own key, so a position new to the window counts 1. Steps of
    // 2 visit only keys with the same side to move.
    for (int i = static_cast<int>(_keyHistory.size()) - 1; i >= _windowStart; i -= 2) {
        if (_keyHistory[i] == _key) ++count;
    }
    return count;
}

// True for two bare Kings, or for King and Knight against a bare King, whichever side is to move.
// The piece counts include the King.
bool Position::IsBareMaterial() const {
    const int mine = CountBits(_byColor[_sideToMove]);
    const int theirs = CountBits(_byColor[Opponent(_sideToMove)]);
    const bool mineKnight = (_byColor[_sideToMove] & _byKind[Knight]) != 0;
    const bool theirsKnight = (_byColor[Opponent(_sideToMove)] & _byKind[Knight]) != 0;
    if (mine == 2 && mineKnight && theirs == 1) return true;
    return mine == 1 && (theirs == 1 || (theirs == 2 && theirsKnight));
}

// The order decides which end is reported: having no legal move comes first, so a mate stands even
// when the count has run out or the position has repeated.
EndVerdict Position::EndAtTurnStart() const {
    MoveList moves;
    GenerateLegal(moves);
    if (moves.Empty()) {
        if (!InCheck()) return {ThaiChessEnd::Stalemate, ThaiChessPlaySide::None};
        const Color winner = Opponent(_sideToMove);
        // A side that mates while its own count is running gets no win: the end is still
        // Checkmate, but with no winner.
        const bool countingWinner = _counting.IsRunning() && _counting.side == winner;
        return {ThaiChessEnd::Checkmate, countingWinner ? ThaiChessPlaySide::None : PlaySideOf(winner)};
    }
    // Reaching the limit is not yet a draw: with a limit of 64, number 64 plays on and 65 ends the
    // game.
    if (_counting.number > _counting.limit) return {ThaiChessEnd::HonorDrawReach, ThaiChessPlaySide::None};
    if (IsBareMaterial()) return {ThaiChessEnd::Stalemate, ThaiChessPlaySide::None};
    if (RepetitionCount() >= 3) return {ThaiChessEnd::RepeatExceed, ThaiChessPlaySide::None};
    return {};
}

}  // namespace search
