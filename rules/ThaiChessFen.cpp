/*
 * Converts between FEN text and a game record. Reading splits the fields, collects the placement
 * into one piece list per side, checks each list, then sorts it, numbers the pieces and stores
 * them in the record; a board placed from that record gives the final check test. Writing goes the
 * other way, from the record's live pieces through an 8 by 8 grid of piece texts to ranks. A
 * promoted pawn keeps type Pawn plus a flag throughout, and only its text looks like a queen's.
 */
#include "rules/ThaiChessFen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "rules/ThaiChessBoard.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessUtil.h"

namespace {

// CheckSide spells this number out in its error text, so the two must change together.
constexpr size_t kMaxPiecesPerSide = 16;

// A piece as read from the text, before it has an id. Both coordinates run from 0 to 7, with y 0
// for rank 1.
struct FenPiece {
    ThaiChessType _type = ThaiChessType::None;
    bool _isPromote = false;
    int32_t _x = 0;
    int32_t _y = 0;
};

// Order of the kinds in a side's list; pawns (promoted or not) come first.
int KindOrder(ThaiChessType type) {
    switch (type) {
        case ThaiChessType::Pawn:
            return 0;
        case ThaiChessType::King:
            return 1;
        case ThaiChessType::Queen:
            return 2;
        case ThaiChessType::Rook:
            return 3;
        case ThaiChessType::Knight:
            return 4;
        case ThaiChessType::Bishop:
            return 5;
        default:
            return 6;
    }
}

// Expects an upper-case letter. None is the signal for an unknown letter, on which ReadPlacement
// refuses the text.
ThaiChessType TypeOfLetter(char upper) {
    switch (upper) {
        case 'K':
            return ThaiChessType::King;
        case 'M':
            return ThaiChessType::Queen;
        case 'S':
            return ThaiChessType::Bishop;
        case 'N':
            return ThaiChessType::Knight;
        case 'R':
            return ThaiChessType::Rook;
        case 'P':
            return ThaiChessType::Pawn;
        default:
            return ThaiChessType::None;
    }
}

// The inverse of TypeOfLetter; a letter changed in one must change in the other, or written
// positions no longer read back.
char LetterOfType(ThaiChessType type) {
    switch (type) {
        case ThaiChessType::King:
            return 'K';
        case ThaiChessType::Queen:
            return 'M';
        case ThaiChessType::Bishop:
            return 'S';
        case ThaiChessType::Knight:
            return 'N';
        case ThaiChessType::Rook:
            return 'R';
        case ThaiChessType::Pawn:
            return 'P';
        default:
            return '?';
    }
}

// The fields are views into the given text and must not outlive it. Runs of whitespace count as
// one separator, so no field is empty.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        // Trailing whitespace ends with end equal to pos, which must not add a field.
        if (end > pos) fields.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

// Valid only for coordinates 0 to 7, which ReadPlacement ensures for each piece it stores.
std::string SquareName(int32_t x, int32_t y) {
    return {static_cast<char>('a' + x), static_cast<char>('1' + y)};
}

// Reads the placement field into the two sides' piece lists.
bool ReadPlacement(std::string_view placement, std::array<std::vector<FenPiece>, 2>& sides,
                   std::string& error) {
    // The text starts at rank 8, so y counts down from 7, while x is the next file to fill. For
    // "3p4" x goes to 3, the pawn is stored at file 3, x becomes 4, and the last digit brings it
    // to 8.
    int32_t y = 7;
    int32_t x = 0;
    for (size_t i = 0; i < placement.size(); ++i) {
        const char c = placement[i];
        if (c == '/') {
            if (x != 8) {
                error = "rank " + std::to_string(y + 1) + " has " + std::to_string(x) + " squares, not 8";
                return false;
            }
            // The slash after the eighth rank takes y from 0 to -1, so a trailing slash is refused
            // here as well.
            if (--y < 0) {
                error = "more than 8 ranks";
                return false;
            }
            x = 0;
            continue;
        }
        if (c >= '1' && c <= '8') {
            x += c - '0';
        } else {
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const ThaiChessType type = TypeOfLetter(upper);
            if (type == ThaiChessType::None) {
                error = std::string("unknown piece letter '") + c + "'";
                return false;
            }
            // The mark is consumed together with its letter. A '~' anywhere else reaches
            // TypeOfLetter by itself and is refused as an unknown letter.
            const bool isPromote = i + 1 < placement.size() && placement[i + 1] == '~';
            if (isPromote) {
                if (type != ThaiChessType::Queen) {
                    error = std::string("'~' may only follow a queen letter, not '") + c + "'";
                    return false;
                }
                ++i;
            }
            // Tested before the piece is stored, so that no list holds a piece with x 8, as the
            // pawn in "8p" would have.
            if (x >= 8) {
                error = "rank " + std::to_string(y + 1) + " has more than 8 squares";
                return false;
            }
            const bool isP1 = c == upper;
            // A promoted pawn keeps type Pawn.
            sides[isP1 ? 0 : 1].push_back(FenPiece{isPromote ? ThaiChessType::Pawn : type, isPromote, x, y});
            ++x;
        }
        // Catches digits that run past the edge, such as "54", where x becomes 9.
        if (x > 8) {
            error = "rank " + std::to_string(y + 1) + " has more than 8 squares";
            return false;
        }
    }
    // The last rank has no slash after it, so its width is tested here.
    if (x != 8) {
        error = "rank " + std::to_string(y + 1) + " has " + std::to_string(x) + " squares, not 8";
        return false;
    }
    // y is the index of the last rank read: "8/8/8" ends with y 5, so 8 - 5 = 3 ranks were found.
    if (y != 0) {
        error = "expected 8 ranks, found " + std::to_string(8 - y);
        return false;
    }
    return true;
}

// Reports the first rule broken. The single King it demands is what lets AddSide set exactly one
// king pointer per side.
bool CheckSide(const std::vector<FenPiece>& pieces, ThaiChessPlaySide side, std::string& error) {
    const std::string name(ThaiChessPlaySideName(side));
    const auto kings = std::count_if(pieces.begin(), pieces.end(), [](const FenPiece& piece) {
        return piece._type == ThaiChessType::King;
    });
    if (kings != 1) {
        error = name + " has " + std::to_string(kings) + " kings, not 1";
        return false;
    }
    if (pieces.size() > kMaxPiecesPerSide) {
        error = name + " has " + std::to_string(pieces.size()) + " pieces, more than 16";
        return false;
    }
    for (const FenPiece& piece : pieces) {
        // The zone is ranks 6 to 8 for Player1 and ranks 3 to 1 for Player2. A "p" on a3 has y 2
        // and is refused, while "p~" on the same square passes.
        const bool inZone = side == ThaiChessPlaySide::Player1 ? piece._y >= 5 : piece._y <= 2;
        if (piece._type == ThaiChessType::Pawn && !piece._isPromote && inZone) {
            error =
                name + " has an unpromoted pawn in its promotion zone at " + SquareName(piece._x, piece._y);
            return false;
        }
    }
    return true;
}

// The counter is shared by both calls, so ids run on from one side to the next and stay unique.
// From the starting position Player1 gets 1 to 16, with pawns 1 to 8 and the King 9, and Player2
// gets 17 to 32.
void AddSide(std::vector<FenPiece> pieces, ThaiChessPlaySide side, ChessPlayerData& playerData,
             uint32_t& chessId) {
    std::stable_sort(pieces.begin(), pieces.end(), [](const FenPiece& a, const FenPiece& b) {
        const int kindA = KindOrder(a._type);
        const int kindB = KindOrder(b._type);
        if (kindA != kindB) return kindA < kindB;
        if (a._x != b._x) return a._x < b._x;
        return a._y < b._y;
    });
    for (const FenPiece& piece : pieces) {
        auto chessData = ChessBoardData::CreateChessData(chessId++, side, piece._type, piece._x, piece._y);
        chessData->_isPromote = piece._isPromote;
        // The raw pointer must be taken before the move below empties chessData; the piece itself
        // stays where it is, owned by the list.
        if (piece._type == ThaiChessType::King) playerData._kingChessData = chessData.get();
        playerData._chessDatas.push_back(std::move(chessData));
    }
    playerData._thinkTime = ChessBoardData::DEF_THINK_TIME_MS;
}

// Text errors are found before the record is touched, but the check test needs a filled record. A
// failure can therefore leave pieces behind, which Read clears.
bool ReadInto(std::string_view fen, ChessGameData& data, std::string& error) {
    const std::vector<std::string_view> fields = SplitFields(fen);
    if (fields.empty()) {
        error = "empty FEN";
        return false;
    }
    if (fields.size() < 2) {
        error = "missing side to move";
        return false;
    }
    if (fields.size() > 6) {
        error = "too many fields";
        return false;
    }
    std::array<std::vector<FenPiece>, 2> sides;
    if (!ReadPlacement(fields[0], sides, error)) return false;
    ThaiChessPlaySide turn = ThaiChessPlaySide::None;
    if (fields[1] == "w") {
        turn = ThaiChessPlaySide::Player1;
    } else if (fields[1] == "b") {
        turn = ThaiChessPlaySide::Player2;
    } else {
        error = "side to move must be w or b, not '" + std::string(fields[1]) + "'";
        return false;
    }
    if (!CheckSide(sides[0], ThaiChessPlaySide::Player1, error) ||
        !CheckSide(sides[1], ThaiChessPlaySide::Player2, error)) {
        return false;
    }

    // Both piece lists must be complete before they enter the dictionary, which is where Write
    // looks for the pieces.
    ChessBoardData& boardData = data._board;
    uint32_t chessId = 1;
    AddSide(std::move(sides[0]), ThaiChessPlaySide::Player1, boardData._p1Data, chessId);
    AddSide(std::move(sides[1]), ThaiChessPlaySide::Player2, boardData._p2Data, chessId);
    boardData.AddChessDatasToDic(boardData._p1Data._chessDatas);
    boardData.AddChessDatasToDic(boardData._p2Data._chessDatas);
    data._turnPlaySide = turn;

    // This board is local and serves only the check test; Load places the position on the
    // controller's own board.
    ThaiChessBoard board;
    board.Init(boardData);
    board.LoadDataToBoard();
    // With "w" to move, Player2's King is tested: it could be captured at once, which no legal
    // move can leave behind.
    if (board.CalcKingCheck(ThaiChessUtil::GetFoePlaySide(turn))) {
        error = "the side not to move is in check";
        return false;
    }
    return true;
}

}  // namespace

bool ThaiChessFen::Read(std::string_view fen, ChessGameData& data, std::string& error) {
    // AddSide appends to the lists, so reading must start from an empty record.
    data.Clear();
    if (ReadInto(fen, data, error)) return true;
    data.Clear();
    return false;
}

bool ThaiChessFen::Load(ThaiChessCtrl& ctrl, std::string_view fen, std::string& error) {
    // Legal moves and undo records belong to the game being replaced and must not survive it,
    // whether or not the text is accepted. The legal moves stay empty until the next turn start.
    ctrl._movableDatas.clear();
    ctrl._undoDatas.clear();
    if (!Read(fen, ctrl._data, error)) {
        // Read has already cleared the record, so the board is emptied to match; the previous game
        // is not kept.
        ctrl._board.Clear();
        return false;
    }
    ctrl._board.LoadDataToBoard();
    return true;
}

std::string ThaiChessFen::PieceText(const ChessData& chessData) {
    // The type alone would give P for a promoted pawn. The added '~' is what lets ReadPlacement
    // tell it from a real queen.
    const bool isPromotedPawn = chessData._type == ThaiChessType::Pawn && chessData._isPromote;
    char letter = isPromotedPawn ? 'M' : LetterOfType(chessData._type);
    if (chessData._playSide == ThaiChessPlaySide::Player2) letter = static_cast<char>(std::tolower(letter));
    std::string text(1, letter);
    if (isPromotedPawn) text += '~';
    return text;
}

// The output text is cleared only after the checks have passed, so a refusal leaves it unchanged.
bool ThaiChessFen::Write(const ChessGameData& data, std::string& fen, std::string& error) {
    if (data._turnPlaySide != ThaiChessPlaySide::Player1 &&
        data._turnPlaySide != ThaiChessPlaySide::Player2) {
        error = "the game has no side to move";
        return false;
    }
    // The dictionary is not in board order, so the pieces are first sorted onto squares. An empty
    // string marks an empty square.
    std::array<std::array<std::string, 8>, 8> grid;  // [y][x]
    for (const auto& [id, chessData] : data._board._chessDataDic) {
        // Captured pieces are skipped before the square test, so their coordinates do not matter.
        if (chessData->_isDead) continue;
        if (!ThaiChessBoard::IsValidInd(chessData->_x, chessData->_y)) {
            error = "piece " + std::to_string(id) + " stands off the board";
            return false;
        }
        grid[chessData->_y][chessData->_x] = PieceText(*chessData);
    }

    fen.clear();
    for (int32_t y = 7; y >= 0; --y) {
        // Length of the current run of empty squares, written as one digit before the next piece
        // or at the end of the rank. A lone pawn on file d gives "3", "p", "4".
        int empty = 0;
        for (int32_t x = 0; x < 8; ++x) {
            const std::string& cell = grid[y][x];
            if (cell.empty()) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += cell;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (y > 0) fen += '/';
    }
    // Counts only moves in this record, as the move number of a FEN that was read is not kept.
    // Integer division gives 1 after 0 or 1 moves and 3 after 5.
    const int32_t moveCount = data._board.CountMoveActions();
    fen += data._turnPlaySide == ThaiChessPlaySide::Player1 ? " w" : " b";
    fen += " - - 0 " + std::to_string(1 + moveCount / 2);
    return true;
}
