/*
 * Keeps a grid of piece pointers in step with the board record and works out from it which moves
 * are legal, whether a King is attacked and how often a position occurred. Init must come first,
 * then LoadDataToBoard places the live pieces and rebuilds the repetition window. Moves are
 * generated without regard to the mover's own King, then each is played on the real grid, tested
 * with CalcKingCheck and taken back. Grid, record and history refer to the same piece objects, so
 * a move has to change grid and record together.
 */
#include "rules/ThaiChessBoard.h"

#include <algorithm>

#include "framework/json/TeskJson.h"
#include "rules/ThaiChessUtil.h"

namespace {
constexpr size_t kPieceMoveCapacity = 32;
}

void ThaiChessBoard::Init(ChessBoardData& data) {
    _boardData = &data;
    _attackMoveDatas.reserve(kPieceMoveCapacity);
    Clear();
}

void ThaiChessBoard::Clear() {
    for (auto& column : _chessBoard) column.fill(nullptr);
    _curPatternData = nullptr;
}

// A piece that is off the board or finds its square taken is left out, and the rest are still
// placed. Dead pieces keep the square they were taken on, so placing them would collide with their
// captors.
bool ThaiChessBoard::AddChessDatasToBoard(const std::vector<std::unique_ptr<ChessData>>& chessDatas) {
    bool placedAll = true;
    for (const auto& chessData : chessDatas) {
        if (chessData->_isDead) continue;
        if (!IsValidInd(chessData->_x, chessData->_y) || _chessBoard[chessData->_x][chessData->_y]) {
            placedAll = false;
            continue;
        }
        _chessBoard[chessData->_x][chessData->_y] = chessData.get();
    }
    return placedAll;
}

// Order matters: the replay at the end takes moves back on the grid, so both sides have to stand
// on it first. A placing error returns before the repetition records are touched.
bool ThaiChessBoard::LoadDataToBoard() {
    Clear();
    const bool placed1 = AddChessDatasToBoard(_boardData->_p1Data._chessDatas);
    const bool placed2 = AddChessDatasToBoard(_boardData->_p2Data._chessDatas);
    if (!placed1 || !placed2) return false;
    return CalcPatternDatasFromHistAction();
}

JsonNode ThaiChessBoard::Save() const {
    return _boardData->ToJson();
}

ChessPlayerData* ThaiChessBoard::GetChessPlayerData(ThaiChessPlaySide player) const {
    switch (player) {
        case ThaiChessPlaySide::Player1:
            return &_boardData->_p1Data;
        case ThaiChessPlaySide::Player2:
            return &_boardData->_p2Data;
        default:
            return nullptr;
    }
}

std::vector<ChessData*> ThaiChessBoard::GetPlayerChessAlive(ThaiChessPlaySide player) const {
    std::vector<ChessData*> alive;
    const ChessPlayerData* playerData = GetChessPlayerData(player);
    if (!playerData) return alive;
    alive.reserve(playerData->_chessDatas.size());
    for (const auto& chessData : playerData->_chessDatas) {
        if (!chessData->_isDead) alive.push_back(chessData.get());
    }
    return alive;
}

std::vector<ChessData*> ThaiChessBoard::GetAllAliveChessData() const {
    std::vector<ChessData*> alive;
    alive.reserve(_boardData->_chessDataDic.Size());
    for (const auto& [id, chessData] : _boardData->_chessDataDic) {
        if (!chessData->_isDead) alive.push_back(chessData);
    }
    return alive;
}

const ChessMoveData* ThaiChessBoard::GetLastMoveData() const {
    const auto& hist = _boardData->_histActionDatas;
    for (auto it = hist.rbegin(); it != hist.rend(); ++it) {
        if ((*it)->_type == ChessActionType::Move)
            return dynamic_cast<const ChessMoveData*>((*it)->_data.get());
    }
    return nullptr;
}

int32_t ThaiChessBoard::GetMoveCount() const {
    return _boardData->CountMoveActions();
}

// A move is refused unless the target square holds exactly the victim it names: a quiet move onto
// an occupied square fails, and so does a capture whose victim is not there. Nothing is changed
// before these checks pass.
bool ThaiChessBoard::MoveChessInBoard(const ChessMoveData& moveData, bool isTestMove) {
    ChessData* chessData = moveData._chessData;
    if (!chessData || !IsValidInd(moveData._toX, moveData._toY) ||
        !IsValidInd(moveData._fromX, moveData._fromY)) {
        return false;
    }
    if (_chessBoard[moveData._toX][moveData._toY] != moveData._killChessData) return false;
    // Probes and replays pass true for isTestMove, so they alter the position without recording a
    // history entry.
    if (!isTestMove) {
        const ChessPlayerData* playerData = GetChessPlayerData(chessData->_playSide);
        _boardData->AddHistMoveData(moveData, playerData ? playerData->_thinkTime : 0);
    }
    _boardData->ApplyMoveData(moveData);
    _chessBoard[moveData._fromX][moveData._fromY] = nullptr;
    _chessBoard[moveData._toX][moveData._toY] = chessData;
    return true;
}

// Expects the move that was applied last. It checks the piece and the square ranges but not the
// grid, and overwrites both squares; a quiet move puts null back on the target.
bool ThaiChessBoard::RevertMoveChessInBoard(const ChessMoveData& moveData) {
    if (!moveData._chessData || !IsValidInd(moveData._toX, moveData._toY) ||
        !IsValidInd(moveData._fromX, moveData._fromY)) {
        return false;
    }
    _chessBoard[moveData._toX][moveData._toY] = moveData._killChessData;
    _chessBoard[moveData._fromX][moveData._fromY] = moveData._chessData;
    _boardData->RevertMoveData(moveData);
    return true;
}

// Move generation. The order in which candidate squares are tried is the
// order of the move lists that players and the computer see.

void ThaiChessBoard::GetChessMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                       ChessMoveDatas& chessMoveDatas) const {
    // The mover's own King is not considered here. x and y must be the piece's own square, because
    // AddChessMoveDatas takes the origin from the piece and not from these arguments.
    switch (chessData->_type) {
        case ThaiChessType::Pawn:
            // A promoted Pawn keeps its type, and the flag alone makes it move like a Queen.
            if (chessData->_isPromote) {
                AddQueenMoveDatas(chessData, x, y, chessMoveDatas);
            } else {
                AddPawnMoveDatas(chessData, x, y, chessMoveDatas);
            }
            break;
        case ThaiChessType::Queen:
            AddQueenMoveDatas(chessData, x, y, chessMoveDatas);
            break;
        case ThaiChessType::Rook:
            AddRookRays(chessData, x, y, chessMoveDatas);
            break;
        case ThaiChessType::Knight:
            AddKnightMoveDatas(chessData, x, y, chessMoveDatas);
            break;
        case ThaiChessType::Bishop:
            AddBishopMoveDatas(chessData, x, y, chessMoveDatas);
            break;
        case ThaiChessType::King:
            AddKingMoveDatas(chessData, x, y, chessMoveDatas);
            break;
        default:
            break;
    }
}

// Straight ahead needs an empty square, the diagonals need an enemy. With a forward step of 1, a
// Pawn on (3,2) tries (3,3), then (4,3) and (2,3).
void ThaiChessBoard::AddPawnMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                      ChessMoveDatas& list) const {
    const int32_t forward = Forward(*chessData);
    AddPawnMoveDataToBlank(chessData, x, y + forward, list);
    AddPawnMoveDataToKill(chessData, x + 1, y + forward, list);
    AddPawnMoveDataToKill(chessData, x - 1, y + forward, list);
}

// One step on each diagonal. Promoted Pawns, Bishops and Kings use this too, so a change here
// alters them all.
void ThaiChessBoard::AddQueenMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                       ChessMoveDatas& list) const {
    AddMoveDataToBlankOrKill(chessData, x + 1, y + 1, list);
    AddMoveDataToBlankOrKill(chessData, x - 1, y + 1, list);
    AddMoveDataToBlankOrKill(chessData, x + 1, y - 1, list);
    AddMoveDataToBlankOrKill(chessData, x - 1, y - 1, list);
}

void ThaiChessBoard::AddBishopMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                        ChessMoveDatas& list) const {
    AddMoveDataToBlankOrKill(chessData, x, y + Forward(*chessData), list);
    AddQueenMoveDatas(chessData, x, y, list);
}

void ThaiChessBoard::AddKingMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                      ChessMoveDatas& list) const {
    AddMoveDataToBlankOrKill(chessData, x, y + 1, list);
    AddMoveDataToBlankOrKill(chessData, x, y - 1, list);
    AddMoveDataToBlankOrKill(chessData, x + 1, y, list);
    AddMoveDataToBlankOrKill(chessData, x - 1, y, list);
    AddQueenMoveDatas(chessData, x, y, list);
}

void ThaiChessBoard::AddKnightMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                        ChessMoveDatas& list) const {
    AddMoveDataToBlankOrKill(chessData, x + 1, y + 2, list);
    AddMoveDataToBlankOrKill(chessData, x + 1, y - 2, list);
    AddMoveDataToBlankOrKill(chessData, x - 1, y + 2, list);
    AddMoveDataToBlankOrKill(chessData, x - 1, y - 2, list);
    AddMoveDataToBlankOrKill(chessData, x + 2, y + 1, list);
    AddMoveDataToBlankOrKill(chessData, x + 2, y - 1, list);
    AddMoveDataToBlankOrKill(chessData, x - 2, y + 1, list);
    AddMoveDataToBlankOrKill(chessData, x - 2, y - 1, list);
}

// Each loop's condition does the work: it checks the bound before AddRookMoveDatas indexes the
// grid, and a true result ends that ray. From x = 2, with 3 empty and an enemy on 4, the first
// loop adds 3 and 4 and stops.
void ThaiChessBoard::AddRookRays(ChessData* chessData, int32_t x, int32_t y, ChessMoveDatas& list) const {
    for (int32_t i = x + 1; i <= MAX_BOARD_IND && !AddRookMoveDatas(chessData, i, y, list); ++i) {
    }
    for (int32_t i = x - 1; i >= MIN_BOARD_IND && !AddRookMoveDatas(chessData, i, y, list); --i) {
    }
    for (int32_t i = y + 1; i <= MAX_BOARD_IND && !AddRookMoveDatas(chessData, x, i, list); ++i) {
    }
    for (int32_t i = y - 1; i >= MIN_BOARD_IND && !AddRookMoveDatas(chessData, x, i, list); --i) {
    }
}

// Player1 promotes on y 5 and above, Player2 on y 2 and below. Callers pass the target square, so
// a Player1 Pawn going from 4 to 5 promotes.
bool ThaiChessBoard::IsPromoteRank(const ChessData& chessData, int32_t y) {
    switch (chessData._playSide) {
        case ThaiChessPlaySide::Player1:
            return y > 4;
        case ThaiChessPlaySide::Player2:
            return y < 3;
        default:
            return false;
    }
}

void ThaiChessBoard::AddPawnMoveDataToBlank(ChessData* chessData, int32_t x, int32_t y,
                                            ChessMoveDatas& list) const {
    if (!IsValidInd(x, y) || _chessBoard[x][y]) return;
    AddChessMoveDatas(chessData, x, y, nullptr, list)._isPromote = IsPromoteRank(*chessData, y);
}

void ThaiChessBoard::AddPawnMoveDataToKill(ChessData* chessData, int32_t x, int32_t y,
                                           ChessMoveDatas& list) const {
    if (!IsValidInd(x, y)) return;
    ChessData* target = _chessBoard[x][y];
    if (!target || target->_playSide == chessData->_playSide) return;
    AddChessMoveDatas(chessData, x, y, target, list)._isPromote = IsPromoteRank(*chessData, y);
}

void ThaiChessBoard::AddMoveDataToBlankOrKill(ChessData* chessData, int32_t x, int32_t y,
                                              ChessMoveDatas& list) const {
    if (!IsValidInd(x, y)) return;
    ChessData* target = _chessBoard[x][y];
    if (target && target->_playSide == chessData->_playSide) return;
    AddChessMoveDatas(chessData, x, y, target, list);
}

bool ThaiChessBoard::AddRookMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                      ChessMoveDatas& list) const {
    ChessData* target = _chessBoard[x][y];
    if (!target) {
        AddChessMoveDatas(chessData, x, y, nullptr, list);
        return false;
    }
    if (target->_playSide != chessData->_playSide) AddChessMoveDatas(chessData, x, y, target, list);
    return true;
}

// The returned reference lets Pawn moves set their promotion flag; it must be used before the next
// addition, which may move the list's storage.
ChessMoveData& ThaiChessBoard::AddChessMoveDatas(ChessData* chessData, int32_t x, int32_t y,
                                                 ChessData* killChessData, ChessMoveDatas& list) {
    return list.emplace_back(chessData, chessData->_x, chessData->_y, x, y, killChessData);
}

// Appends to the list, then filters all of it, so the list should come in empty. A side that is
// not a player yields true with nothing added. After false the filtering is incomplete.
bool ThaiChessBoard::GetPlayerChessMovableDatas(ThaiChessPlaySide player, ChessMoveDatas& chessMoveDatas) {
    const ChessPlayerData* playerData = GetChessPlayerData(player);
    if (!playerData) return true;
    for (const auto& chessData : playerData->_chessDatas) {
        if (!chessData->_isDead)
            GetChessMoveDatas(chessData.get(), chessData->_x, chessData->_y, chessMoveDatas);
    }
    return RemoveMoveDataSelfKingCheck(player, chessMoveDatas);
}

bool ThaiChessBoard::GetSingleChessMovableData(ChessData* chessData, ChessMoveDatas& chessMoveDatas) {
    if (!chessData->_isDead) GetChessMoveDatas(chessData, chessData->_x, chessData->_y, chessMoveDatas);
    return RemoveMoveDataSelfKingCheck(chessData->_playSide, chessMoveDatas);
}

// Plays each move as a probe, looks for check and takes it back before deciding, so the position
// is unchanged when true is returned.
bool ThaiChessBoard::RemoveMoveDataSelfKingCheck(ThaiChessPlaySide playSide, ChessMoveDatas& chessMoveDatas) {
    // Backwards, so that removing a move keeps the order of the rest.
    for (size_t i = chessMoveDatas.size(); i-- > 0;) {
        // The loop tests i before lowering it, so three moves give 2, 1, 0 and an empty list does
        // not wrap around.
        const ChessMoveData& moveData = chessMoveDatas[i];
        if (!MoveChessInBoard(moveData, true)) return false;
        const bool isKingCheck = CalcKingCheck(playSide);
        if (!RevertMoveChessInBoard(moveData)) return false;
        if (isKingCheck) chessMoveDatas.erase(chessMoveDatas.begin() + static_cast<ptrdiff_t>(i));
    }
    return true;
}

// An enemy move that would capture the King means check, even if it would expose the enemy's own
// King. Without a King, or for a side that is not a player, the answer is false.
bool ThaiChessBoard::CalcKingCheck(ThaiChessPlaySide playSide) {
    const ChessPlayerData* playerData = GetChessPlayerData(playSide);
    const ChessPlayerData* foeData = GetChessPlayerData(ThaiChessUtil::GetFoePlaySide(playSide));
    if (!playerData || !foeData || !playerData->_kingChessData) return false;
    const ChessData* king = playerData->_kingChessData;
    for (const auto& foeChess : foeData->_chessDatas) {
        // Dead pieces still carry a square and would otherwise attack from it.
        if (foeChess->_isDead) continue;
        _attackMoveDatas.clear();
        GetChessMoveDatas(foeChess.get(), foeChess->_x, foeChess->_y, _attackMoveDatas);
        for (const ChessMoveData& moveData : _attackMoveDatas) {
            if (moveData._killChessData == king) return true;
        }
    }
    return false;
}

// Repetition window.

void ThaiChessBoard::ClearPatternData() {
    _boardData->_patternDatas.clear();
    _curPatternData = nullptr;
}

ChessPatternData* ThaiChessBoard::CalcGetPatternData(
    ThaiChessPlaySide playSide, const std::vector<ChessData*>& aliveChessDatas,
    const std::vector<std::unique_ptr<ChessPatternData>>& patternDatas) {
    for (const auto& patternData : patternDatas) {
        if (patternData->_playSide == playSide && IsSamePattern(aliveChessDatas, *patternData)) {
            return patternData.get();
        }
    }
    return nullptr;
}

// Ids are compared along with squares, so two Rooks of one side that trade places make a different
// position. As ids are unique, equal sizes plus a match for every live piece rule out extra pieces
// in the record.
bool ThaiChessBoard::IsSamePattern(const std::vector<ChessData*>& aliveChessData,
                                   const ChessPatternData& patternData) {
    if (patternData._chessDataDic.size() != aliveChessData.size()) return false;
    for (const ChessData* chessData : aliveChessData) {
        auto it = patternData._chessDataDic.find(chessData->_id);
        if (it == patternData._chessDataDic.end() || it->second._x != chessData->_x ||
            it->second._y != chessData->_y) {
            return false;
        }
    }
    return true;
}

// Call it after a move, with the side that made it. A position reached for the third time takes
// the same record from 2 to 3 instead of adding another.
void ThaiChessBoard::AddPatternData(ThaiChessPlaySide playSide) {
    const std::vector<ChessData*> alive = GetAllAliveChessData();
    auto& patternDatas = _boardData->_patternDatas;
    ChessPatternData* patternData = CalcGetPatternData(playSide, alive, patternDatas);
    if (patternData) {
        ++patternData->_count;
    } else {
        auto created = std::make_unique<ChessPatternData>();
        created->Assign(playSide, alive);
        created->_count = 1;
        patternData = created.get();
        // The list owns its records through pointers, so their addresses, and with them the
        // current pattern, stay valid as it grows.
        patternDatas.push_back(std::move(created));
    }
    _curPatternData = patternData;
}

// Must run while the position to forget is still set up, because the record is found from the live
// pieces. A count of 2 becomes 1 and stays; a count of 1 becomes 0 and the record is removed.
void ThaiChessBoard::RollbackAddPatternData(ThaiChessPlaySide playSide) {
    auto& patternDatas = _boardData->_patternDatas;
    if (patternDatas.empty()) return;
    ChessPatternData* patternData = CalcGetPatternData(playSide, GetAllAliveChessData(), patternDatas);
    if (!patternData) return;
    if (--patternData->_count > 0) return;
    // Cleared first, since the erase below destroys the record.
    if (_curPatternData == patternData) _curPatternData = nullptr;
    std::erase_if(patternDatas, [patternData](const auto& entry) { return entry.get() == patternData; });
}

void ThaiChessBoard::CalcCurrentPatternData(ThaiChessPlaySide playSide) {
    _curPatternData = CalcGetPatternData(playSide, GetAllAliveChessData(), _boardData->_patternDatas);
}

// Tells whether the move could have just been played: the mover stands on the target, the origin
// is empty, and a victim is dead with its coordinates still on the target square.
bool ThaiChessBoard::FitsCurrentPosition(const ChessMoveData& moveData) const {
    const ChessData* chessData = moveData._chessData;
    if (!chessData || chessData->_isDead || !IsValidInd(moveData._toX, moveData._toY) ||
        !IsValidInd(moveData._fromX, moveData._fromY)) {
        return false;
    }
    if (_chessBoard[moveData._toX][moveData._toY] != chessData) return false;
    if (_chessBoard[moveData._fromX][moveData._fromY]) return false;
    const ChessData* killed = moveData._killChessData;
    return !killed || (killed->_isDead && killed->_x == moveData._toX && killed->_y == moveData._toY);
}

// The record behind _boardData is not exchanged here. The grid's pointers lead to pieces of the
// former record, so the caller has to exchange the records' contents as well.
void ThaiChessBoard::SwapPosition(ThaiChessBoard& other) {
    std::swap(_chessBoard, other._chessBoard);
    std::swap(_curPatternData, other._curPatternData);
}

// For a history of a capture followed by quiet moves A, B and C, it takes back C, B, A and the
// capture, then replays all four and records four positions. Positions before the capture are left
// out; they hold one piece more and cannot recur.
bool ThaiChessBoard::CalcPatternDatasFromHistAction() {
    ClearPatternData();
    // Take the moves back to the last capture or promotion, then replay them
    // recording each position as live play did.
    std::vector<const ChessMoveData*> takenBack;
    const auto& hist = _boardData->_histActionDatas;
    for (auto it = hist.rbegin(); it != hist.rend(); ++it) {
        if ((*it)->_type != ChessActionType::Move) continue;
        const auto* moveData = dynamic_cast<const ChessMoveData*>((*it)->_data.get());
        if (!moveData || !FitsCurrentPosition(*moveData)) {
            // Leave the grid and records at the current position.
            for (auto back = takenBack.rbegin(); back != takenBack.rend(); ++back)
                MoveChessInBoard(**back, true);
            return false;
        }
        RevertMoveChessInBoard(*moveData);
        takenBack.push_back(moveData);
        // The capture or promotion is itself in the list by now, so the position it produced is
        // recorded too.
        if (moveData->_killChessData || moveData->_isPromote) break;
    }
    for (auto it = takenBack.rbegin(); it != takenBack.rend(); ++it) {
        if (!MoveChessInBoard(**it, true)) return false;
        AddPatternData((*it)->_chessData->_playSide);
    }
    return true;
}
