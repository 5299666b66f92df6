/*
 * Runs one game on top of a ThaiChessBoard: loading, turns, end tests, draw counting and
 * take-back. A turn is StartTurn, which lists the legal moves and decides whether the game has
 * ended, then MoveChess, then EndTurn, as MoveChess does not pass the turn itself. The controller
 * and its board work on the same _data, and the move list and undo records point into its pieces.
 * Moves and recorded counts each push a history action with a matching undo record, which
 * RollbackAction uses to put the old state back. LoadGame has no undo records to read, so it
 * rebuilds them by replaying the history.
 */
#include "rules/ThaiChessCtrl.h"

#include <algorithm>

#include "framework/json/TeskJson.h"
#include "rules/ChessCountingData.h"
#include "rules/ChessGameCheck.h"
#include "rules/ThaiChessUtil.h"

namespace {
// Only a starting capacity to save reallocations; a longer move list still grows past it.
constexpr size_t kMovableCapacity = 96;

bool HasType(const std::vector<ChessData*>& chessDatas, ThaiChessType type) {
    return std::any_of(chessDatas.begin(), chessDatas.end(),
                       [type](const ChessData* chessData) { return chessData->_type == type; });
}
}  // namespace

ThaiChessCtrl::ThaiChessCtrl() {
    _movableDatas.reserve(kMovableCapacity);
}

// Binds the board to this controller's own data; LoadGame does the same first with its temporary
// controller.
void ThaiChessCtrl::Init() {
    _board.Init(_data._board);
}

// Both lists are emptied along with the data because their entries point to pieces of the old
// game. The move list stays empty until StartTurn fills it.
void ThaiChessCtrl::LoadDefault() {
    _data.Clear();
    _movableDatas.clear();
    _undoDatas.clear();
    ChessBoardData::CreateDefaultBoardData(_data._board);
    _board.LoadDataToBoard();
    _data._turnPlaySide = ThaiChessPlaySide::Player1;
}

JsonNode ThaiChessCtrl::Save() const {
    return _data.ToJson();
}

bool ThaiChessCtrl::LoadGame(const JsonNode& gameNode) {
    std::string reason;
    return LoadGame(gameNode, reason);
}

bool ThaiChessCtrl::LoadGame(const JsonNode& gameNode, std::string& reason) {
    // Everything is read and checked in a controller of its own; only a game
    // that passes replaces this one.
    ThaiChessCtrl loaded;
    loaded.Init();
    loaded._data.FromJson(gameNode);
    if (!ChessGameCheck::IsConsistent(loaded._data, reason)) return false;
    ThaiChessBoard& board = loaded._board;
    // Only the pieces are placed here, without LoadDataToBoard, because ReplayHistory builds the
    // repetition window itself together with the undo records.
    board.Clear();
    if (!board.AddChessDatasToBoard(loaded._data._board._p1Data._chessDatas) ||
        !board.AddChessDatasToBoard(loaded._data._board._p2Data._chessDatas)) {
        reason = "two live pieces share a square";
        return false;
    }
    // A failed replay can stop with pieces half rewound, which does no harm here since they belong
    // to the temporary controller.
    if (!loaded.ReplayHistory(reason)) return false;
    AdoptGame(loaded);
    return true;
}

// Swaps instead of copying, so the undo records keep pointing to the pieces and repetition records
// that come over with the data. The old game ends up in `loaded` and goes away with it. The old
// legal moves refer to the old pieces, so they are dropped and StartTurn has to run before
// GetMoveData finds anything.
void ThaiChessCtrl::AdoptGame(ThaiChessCtrl& loaded) {
    _data.Swap(loaded._data);
    _board.SwapPosition(loaded._board);
    _undoDatas.swap(loaded._undoDatas);
    _movableDatas.clear();
}

// Starts from the saved final position, takes every move back to reach the first one, then plays
// them all again, so success ends where it began. The backward pass yields the count before each
// action, the forward pass the check flags and repetition records.
bool ThaiChessCtrl::ReplayHistory(std::string& reason) {
    const auto& hist = _data._board._histActionDatas;
    // Backwards: take every move back, checking that it fits, and work out
    // the count before each action the way a take-back of it counts down.
    std::vector<ChessCountingState> countingBefore(hist.size());
    // Scratch game data, so counting backwards leaves the real count in _data alone.
    ChessGameData counting;
    counting.SetCountingState(_data.GetCountingState());
    // The index is unsigned, so it is tested before it is lowered: three actions give 2, 1, 0, and
    // an empty history gives no step.
    for (size_t i = hist.size(); i-- > 0;) {
        const ChessActionData& action = *hist[i];
        if (action._type == ChessActionType::Move) {
            // The cast gives null for missing data or data of another kind. Passing this test is
            // what allows the unchecked static_cast in the forward pass.
            const auto* moveData = dynamic_cast<const ChessMoveData*>(action._data.get());
            if (!moveData || !_board.FitsCurrentPosition(*moveData)) {
                reason = "move " + std::to_string(i + 1) + " of the history does not fit the pieces";
                return false;
            }
            _board.RevertMoveChessInBoard(*moveData);
            // The count is rolled back with the turn still on the side after the mover, as it
            // stands once a move has been played and the turn passed.
            counting._turnPlaySide = ThaiChessUtil::GetFoePlaySide(moveData->_chessData->_playSide);
            counting.RollbackCounting();
        } else if (action._type == ChessActionType::Counting && action._data) {
            counting.ClearCounting();
        }
        // Stored after the step back, so entry i is the count before action i.
        countingBefore[i] = counting.GetCountingState();
    }
    // Forwards: replay as live play did, recording what each action changed.
    // A side's check flag is what its last turn start found.
    bool p1KingCheck = false;
    bool p2KingCheck = false;
    _board.ClearPatternData();
    _undoDatas.clear();
    _undoDatas.reserve(hist.size());
    for (size_t i = 0; i < hist.size(); ++i) {
        ChessActionUndo& undo = _undoDatas.emplace_back();
        undo._actionData = hist[i];
        undo._counting = countingBefore[i];
        // A count changes no piece and no repetition record, so its undo record needs only the
        // counting state.
        if (hist[i]->_type != ChessActionType::Move) continue;
        const auto& moveData = static_cast<const ChessMoveData&>(*hist[i]->_data);
        const ThaiChessPlaySide moverSide = moveData._chessData->_playSide;
        (moverSide == ThaiChessPlaySide::Player1 ? p1KingCheck : p2KingCheck) =
            _board.CalcKingCheck(moverSide);
        // Both flags describe the time before the move: the mover's was tested just now, as
        // StartTurn would, and the other side's dates from its own last move.
        undo._p1KingCheck = p1KingCheck;
        undo._p2KingCheck = p2KingCheck;
        undo._prevPatternData = _board._curPatternData;
        // Played as a test move because a real one would append to the very history this loop is
        // walking.
        if (!_board.MoveChessInBoard(moveData, true)) {
            reason = "move " + std::to_string(i + 1) + " of the history cannot be replayed";
            return false;
        }
        if (moveData._killChessData || moveData._isPromote) {
            undo._closedPatternDatas = std::move(_data._board._patternDatas);
            _board.ClearPatternData();
        }
        _board.AddPatternData(moverSide);
        undo._patternData = _board._curPatternData;
    }
    return true;
}

void ThaiChessCtrl::SetThinkTimeMs(int32_t thinkTimeMs) {
    _data._board._p1Data._thinkTime = thinkTimeMs;
    _data._board._p2Data._thinkTime = thinkTimeMs;
}

// Searches only the list from the last CalcMovableDatas, so null means that the side to move has
// no such legal move. The pointer leads into _movableDatas and is invalid once that list is
// rebuilt or cleared.
const ChessMoveData* ThaiChessCtrl::GetMoveData(uint32_t chessId, int32_t x, int32_t y) const {
    for (const ChessMoveData& moveData : _movableDatas) {
        if (moveData._chessData->_id == chessId && moveData._toX == x && moveData._toY == y) return &moveData;
    }
    return nullptr;
}

// RollbackAction does not reset the result and CalcEndGame only sets it, so a finished game that
// is taken back keeps its result until this is called.
void ThaiChessCtrl::ClearEnd() {
    _data._end = ThaiChessEnd::None;
    _data._winPlaySide = ThaiChessPlaySide::None;
}

// The undo values are read before the board changes, since the move and the count overwrite them.
// A move the board refuses returns false with no undo record added. Whether the move exposes the
// own King is not tested here; that filter belongs to the building of _movableDatas.
bool ThaiChessCtrl::MoveChess(const ChessMoveData& moveData) {
    ChessActionUndo undo;
    undo._counting = _data.GetCountingState();
    undo._prevPatternData = _board._curPatternData;
    undo._p1KingCheck = _data._board._p1Data._isKingCheck;
    undo._p2KingCheck = _data._board._p2Data._isKingCheck;
    if (!_board.MoveChessInBoard(moveData, false)) return false;
    // Shares the pointer of the action just appended; RollbackAction compares this pointer to find
    // out whether the record belongs to the action.
    undo._actionData = _data._board._histActionDatas.back();
    _data.IncreaseCounting();
    // No position from before a capture or promotion can come back, so the repetition window
    // starts afresh. The old records are moved into the undo record, not destroyed, so their
    // addresses stay valid for _prevPatternData.
    if (moveData._killChessData || moveData._isPromote) {
        undo._closedPatternDatas = std::move(_data._board._patternDatas);
        _board.ClearPatternData();
    }
    _board.AddPatternData(moveData._chessData->_playSide);
    undo._patternData = _board._curPatternData;
    _undoDatas.push_back(std::move(undo));
    return true;
}

// Changes only the side; _movableDatas still holds the previous side's moves until StartTurn.
void ThaiChessCtrl::EndTurn() {
    _data._turnPlaySide = ThaiChessUtil::GetNextPlaySide(_data._turnPlaySide);
}

bool ThaiChessCtrl::CalcMovableDatas() {
    _movableDatas.clear();
    return _board.GetPlayerChessMovableDatas(_data._turnPlaySide, _movableDatas);
}

bool ThaiChessCtrl::StartTurn() {
    if (!CalcMovableDatas()) return false;
    ChessPlayerData* pyerData = _board.GetChessPlayerData(_data._turnPlaySide);
    if (!pyerData) return false;
    // Must be set before CalcEndGame, which uses it to tell checkmate from stalemate.
    pyerData->_isKingCheck = _board.CalcKingCheck(_data._turnPlaySide);
    CalcEndGame(*pyerData);
    return true;
}

// A side that is counting cannot win while its count runs. If it gives mate, _end is still
// Checkmate but the winner is None.
ThaiChessPlaySide ThaiChessCtrl::WinnerUnlessCounting(ThaiChessPlaySide winPlaySide) const {
    if (_data.IsCounting() && winPlaySide == _data._countingPlaySide) return ThaiChessPlaySide::None;
    return winPlaySide;
}

// True for King against King, or with a single Knight added on either side. It counts pieces and
// takes for granted that each side still has its King.
bool ThaiChessCtrl::IsBareMaterial(ThaiChessPlaySide playSide) const {
    const std::vector<ChessData*> own = _board.GetPlayerChessAlive(playSide);
    const std::vector<ChessData*> foe = _board.GetPlayerChessAlive(ThaiChessUtil::GetFoePlaySide(playSide));
    if (own.size() == 2 && HasType(own, ThaiChessType::Knight) && foe.size() == 1) return true;
    return own.size() == 1 && (foe.size() == 1 || (foe.size() == 2 && HasType(foe, ThaiChessType::Knight)));
}

// The order decides which end is reported. Having no move comes first, so a mate stands even if
// the count has run over on the same move. The count must exceed its limit: with a limit of 16,
// number 16 plays on and 17 ends the game. Repetition is looked at only when no end is set.
void ThaiChessCtrl::CalcEndGame(ChessPlayerData& pyerData) {
    const ThaiChessPlaySide side = _data._turnPlaySide;
    if (_movableDatas.empty()) {
        if (pyerData._isKingCheck) {
            _data._end = ThaiChessEnd::Checkmate;
            _data._winPlaySide = WinnerUnlessCounting(ThaiChessUtil::GetFoePlaySide(side));
        } else {
            _data._end = ThaiChessEnd::Stalemate;
        }
    } else if (_data._countingNum > _data._countingCount) {
        _data._end = ThaiChessEnd::HonorDrawReach;
    } else if (IsBareMaterial(side)) {
        _data._end = ThaiChessEnd::Stalemate;
    }
    if (_data._end == ThaiChessEnd::None) {
        const ChessPatternData* patternData = _board.GetPatternData();
        if (patternData && patternData->_count >= 3) _data._end = ThaiChessEnd::RepeatExceed;
    }
}

void ThaiChessCtrl::PlayerTimeup(ThaiChessPlaySide playSide) {
    _data._end = ThaiChessEnd::Timeup;
    _data._winPlaySide = WinnerUnlessCounting(ThaiChessUtil::GetFoePlaySide(playSide));
}

namespace {

// Compares addresses without reading through `patternData`, and searches from the newest record,
// where a match is most likely. Null finds nothing.
bool HoldsPattern(const std::vector<std::unique_ptr<ChessPatternData>>& patternDatas,
                  const ChessPatternData* patternData) {
    return std::any_of(patternDatas.rbegin(), patternDatas.rend(),
                       [patternData](const auto& entry) { return entry.get() == patternData; });
}

}  // namespace

// An empty history returns true with a null action, so true alone does not mean that something was
// taken back.
bool ThaiChessCtrl::RollbackAction(std::shared_ptr<ChessActionData>& actionData) {
    actionData = nullptr;
    auto& hist = _data._board._histActionDatas;
    if (hist.empty()) return true;
    actionData = hist.back();
    ChessActionUndo* undo = nullptr;
    // Without a record for this very action, the state is worked out from the recorded move
    // instead.
    if (!_undoDatas.empty() && _undoDatas.back()._actionData == actionData) undo = &_undoDatas.back();

    bool result = false;
    if (actionData->_type == ChessActionType::Counting) {
        if (dynamic_cast<const ChessCountingData*>(actionData->_data.get())) {
            if (undo) {
                _data.SetCountingState(undo->_counting);
            } else {
                _data.ClearCounting();
            }
            result = true;
        }
    } else if (actionData->_type == ChessActionType::Move) {
        const auto* moveData = dynamic_cast<const ChessMoveData*>(actionData->_data.get());
        if (moveData && moveData->_chessData) {
            if (undo) {
                result = UndoMoveExactly(*moveData, *undo);
            } else {
                UndoMoveAsRecorded(*moveData, result);
            }
        }
    }
    // `undo` points into this list, so the record may go only after its last use.
    if (undo) _undoDatas.pop_back();
    hist.pop_back();
    _data._board._redoActionDatas.push_back(actionData);
    return result;
}

// Puts back stored values instead of recalculating them. The board goes first, so a refused
// take-back leaves window, count, flags and turn as they were.
bool ThaiChessCtrl::UndoMoveExactly(const ChessMoveData& moveData, ChessActionUndo& undo) {
    if (!_board.RevertMoveChessInBoard(moveData)) return false;
    auto& patternDatas = _data._board._patternDatas;
    // The record this move created is the newest one (later moves have been
    // taken back first); one it only counted keeps its place.
    if (undo._patternData && HoldsPattern(patternDatas, undo._patternData) &&
        --undo._patternData->_count <= 0) {
        // A record at 1 drops to 0 and is removed; one at 2 drops to 1 and stays.
        std::erase_if(patternDatas, [&undo](const auto& entry) { return entry.get() == undo._patternData; });
    }
    // Discards the window this move opened and brings back the one it closed. This has to come
    // before the next search, because _prevPatternData lies in the older window.
    if (moveData._killChessData || moveData._isPromote) patternDatas = std::move(undo._closedPatternDatas);
    _board._curPatternData =
        HoldsPattern(patternDatas, undo._prevPatternData) ? undo._prevPatternData : nullptr;
    _data.SetCountingState(undo._counting);
    _data._board._p1Data._isKingCheck = undo._p1KingCheck;
    _data._board._p2Data._isKingCheck = undo._p2KingCheck;
    _data._turnPlaySide = moveData._chessData->_playSide;
    return true;
}

// The repetition record is rolled back first because that needs the position after the move still
// on the board, and the count before the turn changes. `result` is written only on success, so the
// caller must pass it in as false.
void ThaiChessCtrl::UndoMoveAsRecorded(const ChessMoveData& moveData, bool& result) {
    const ThaiChessPlaySide moverSide = moveData._chessData->_playSide;
    _board.RollbackAddPatternData(moverSide);
    _data.RollbackCounting();
    if (!_board.RevertMoveChessInBoard(moveData)) return;
    _data._turnPlaySide = moverSide;
    // The restored position was produced by the other side's move, which is
    // the side its repetition record is kept under.
    _board.CalcCurrentPatternData(ThaiChessUtil::GetFoePlaySide(moverSide));
    result = true;
}

// A promoted Pawn does not count, whatever its type says.
bool ThaiChessCtrl::HasPawn(const std::vector<ChessData*>& aliveChessDatas) {
    return std::any_of(aliveChessDatas.begin(), aliveChessDatas.end(), [](const ChessData* chessData) {
        return chessData->_type == ThaiChessType::Pawn && !chessData->_isPromote;
    });
}

// Only asks, changing nothing. A running piece count rules out any new count, and a running board
// count can only be turned into a piece count by the side that is counting. Piece counting is
// tried first, so it wins when both are possible.
CountingType ThaiChessCtrl::CanStartDrawCount(ThaiChessPlaySide playSide, int32_t& drawMoveCount,
                                              int32_t& drawMoveNum) const {
    drawMoveCount = 0;
    drawMoveNum = 0;
    if (_data._countingType == CountingType::Piece) return CountingType::None;
    if (_data.IsCounting() && _data._countingPlaySide != playSide) return CountingType::None;
    const std::vector<ChessData*> own = _board.GetPlayerChessAlive(playSide);
    const std::vector<ChessData*> foe = _board.GetPlayerChessAlive(ThaiChessUtil::GetFoePlaySide(playSide));
    if (CanStartPieceDrawCount(own, foe, drawMoveCount, drawMoveNum)) return CountingType::Piece;
    if (_data._countingType != CountingType::Board &&
        CanStartBoardDrawCount(own, foe, drawMoveCount, drawMoveNum)) {
        return CountingType::Board;
    }
    return CountingType::None;
}

bool ThaiChessCtrl::CanStartPieceDrawCount(const std::vector<ChessData*>& aliveChessDatas,
                                           const std::vector<ChessData*>& foeAliveChessDatas,
                                           int32_t& drawMoveCount, int32_t& drawMoveNum) const {
    drawMoveCount = 0;
    drawMoveNum = 0;
    if (!_enablePieceCount) return false;
    if (aliveChessDatas.size() != 1 || aliveChessDatas.front()->_type != ThaiChessType::King) return false;
    if (HasPawn(foeAliveChessDatas)) return false;
    const int32_t limit = CalcPieceDrawCount(foeAliveChessDatas);
    // Both Kings are included. King against King, Rook and Knight makes 4 pieces, so counting
    // starts at 5 with a limit of 16.
    const auto pieceCount = static_cast<int32_t>(aliveChessDatas.size() + foeAliveChessDatas.size());
    // Piece counting may not leave the other side more moves than a running board count.
    if (_data._countingType == CountingType::Board &&
        limit - pieceCount > _data._countingCount - _data._countingNum) {
        // King against King and Rook would leave 16 - 3 = 13 moves, so it is refused while the
        // board count has only 4 left.
        return false;
    }
    drawMoveCount = limit;
    drawMoveNum = pieceCount + 1;
    return true;
}

bool ThaiChessCtrl::CanStartBoardDrawCount(const std::vector<ChessData*>& aliveChessDatas,
                                           const std::vector<ChessData*>& foeAliveChessDatas,
                                           int32_t& drawMoveCount, int32_t& drawMoveNum) const {
    drawMoveCount = 0;
    drawMoveNum = 0;
    if (!_enableBoardCount || HasPawn(aliveChessDatas) || HasPawn(foeAliveChessDatas)) return false;
    drawMoveCount = BOARD_COUNT_LIMIT;
    drawMoveNum = 1;
    return true;
}

// The strongest pieces are tested first and the rest ignored: a Rook with two Bishops gives 16,
// not 22. A single Knight, or none of the three types, falls through to 64.
int32_t ThaiChessCtrl::CalcPieceDrawCount(const std::vector<ChessData*>& chessDatas) {
    int32_t rooks = 0;
    int32_t bishops = 0;
    int32_t knights = 0;
    for (const ChessData* chessData : chessDatas) {
        switch (chessData->_type) {
            case ThaiChessType::Rook:
                ++rooks;
                break;
            case ThaiChessType::Bishop:
                ++bishops;
                break;
            case ThaiChessType::Knight:
                ++knights;
                break;
            default:
                break;
        }
    }
    if (rooks >= 2) return 8;
    if (rooks == 1) return 16;
    if (bishops >= 2) return 22;
    if (knights >= 2) return 32;
    if (bishops == 1) return 44;
    return 64;
}

bool ThaiChessCtrl::StartBoardDrawCount(ThaiChessPlaySide playSide) {
    if (_data.IsCounting()) return false;
    int32_t drawMoveCount = 0;
    int32_t drawMoveNum = 0;
    if (!CanStartBoardDrawCount(_board.GetPlayerChessAlive(playSide),
                                _board.GetPlayerChessAlive(ThaiChessUtil::GetFoePlaySide(playSide)),
                                drawMoveCount, drawMoveNum)) {
        return false;
    }
    SetCounting(CountingType::Board, playSide, drawMoveCount, drawMoveNum);
    return true;
}

// Unlike StartBoardDrawCount, this may replace a running board count; only a running piece count
// stops it.
bool ThaiChessCtrl::StartPieceDrawCount(ThaiChessPlaySide playSide) {
    if (_data._countingType == CountingType::Piece) return false;
    int32_t drawMoveCount = 0;
    int32_t drawMoveNum = 0;
    if (!CanStartPieceDrawCount(_board.GetPlayerChessAlive(playSide),
                                _board.GetPlayerChessAlive(ThaiChessUtil::GetFoePlaySide(playSide)),
                                drawMoveCount, drawMoveNum)) {
        return false;
    }
    SetCounting(CountingType::Piece, playSide, drawMoveCount, drawMoveNum);
    return true;
}

// Writes all four fields together, so nothing of a board count is left when a piece count takes
// over.
void ThaiChessCtrl::SetCounting(CountingType type, ThaiChessPlaySide playSide, int32_t drawMoveCount,
                                int32_t drawMoveNum) {
    _data._countingType = type;
    _data._countingPlaySide = playSide;
    _data._countingCount = drawMoveCount;
    _data._countingNum = drawMoveNum;
}

// The two numbers here only satisfy the call; the chosen start method works them out again for
// itself.
CountingType ThaiChessCtrl::StartAllowedDrawCount(ThaiChessPlaySide playSide) {
    int32_t drawMoveCount = 0;
    int32_t drawMoveNum = 0;
    switch (CanStartDrawCount(playSide, drawMoveCount, drawMoveNum)) {
        case CountingType::Piece:
            return StartPieceDrawCount(playSide) ? CountingType::Piece : CountingType::None;
        case CountingType::Board:
            return StartBoardDrawCount(playSide) ? CountingType::Board : CountingType::None;
        default:
            return CountingType::None;
    }
}

// The count is saved before the start overwrites it. If nothing starts, neither history nor undo
// list grows.
CountingType ThaiChessCtrl::StartRecordedDrawCount(ThaiChessPlaySide playSide) {
    ChessActionUndo undo;
    undo._counting = _data.GetCountingState();
    const CountingType started = StartAllowedDrawCount(playSide);
    if (started == CountingType::None) return started;
    const ChessPlayerData* playerData = _board.GetChessPlayerData(playSide);
    auto action =
        std::make_shared<ChessActionData>(ChessActionType::Counting, playerData ? playerData->_thinkTime : 0,
                                          std::make_shared<ChessCountingData>(started));
    // Has to be copied before the next line moves `action` away and leaves it null.
    undo._actionData = action;
    _data._board._histActionDatas.push_back(std::move(action));
    _undoDatas.push_back(std::move(undo));
    return started;
}
