#include "rules/ThaiChessCtrl.h"

#include <algorithm>

#include "rules/ChessCountingData.h"
#include "rules/ThaiChessUtil.h"

namespace {
constexpr size_t kMovableCapacity = 96;

bool HasType(const std::vector<ChessData*>& chessDatas, ThaiChessType type) {
    return std::any_of(chessDatas.begin(), chessDatas.end(),
                       [type](const ChessData* chessData) { return chessData->_type == type; });
}
}  // namespace

ThaiChessCtrl::ThaiChessCtrl() {
    _movableDatas.reserve(kMovableCapacity);
}

void ThaiChessCtrl::Init() {
    _board.Init(_data._board);
}

void ThaiChessCtrl::LoadDefault() {
    _data.Clear();
    _movableDatas.clear();
    ChessBoardData::CreateDefaultBoardData(_data._board);
    _board.LoadDataToBoard();
    _data._turnPlaySide = ThaiChessPlaySide::Player1;
}

bool ThaiChessCtrl::LoadGame(const JsonNode& gameNode) {
    _movableDatas.clear();
    _data.FromJson(gameNode);
    if (_board.LoadDataToBoard()) return true;
    _data.Clear();
    _board.Clear();
    return false;
}

void ThaiChessCtrl::SetThinkTimeMs(int32_t thinkTimeMs) {
    _data._board._p1Data._thinkTime = thinkTimeMs;
    _data._board._p2Data._thinkTime = thinkTimeMs;
}

const ChessMoveData* ThaiChessCtrl::GetMoveData(uint32_t chessId, int32_t x, int32_t y) const {
    for (const ChessMoveData& moveData : _movableDatas) {
        if (moveData._chessData->_id == chessId && moveData._toX == x && moveData._toY == y) return &moveData;
    }
    return nullptr;
}

void ThaiChessCtrl::ClearEnd() {
    _data._end = ThaiChessEnd::None;
    _data._winPlaySide = ThaiChessPlaySide::None;
}

bool ThaiChessCtrl::MoveChess(const ChessMoveData& moveData) {
    if (!_board.MoveChessInBoard(moveData, false)) return false;
    _data.IncreaseCounting();
    if (moveData._killChessData || moveData._isPromote) _board.ClearPatternData();
    _board.AddPatternData(moveData._chessData->_playSide);
    return true;
}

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
    pyerData->_isKingCheck = _board.CalcKingCheck(_data._turnPlaySide);
    CalcEndGame(*pyerData);
    return true;
}

ThaiChessPlaySide ThaiChessCtrl::WinnerUnlessCounting(ThaiChessPlaySide winPlaySide) const {
    if (_data.IsCounting() && winPlaySide == _data._countingPlaySide) return ThaiChessPlaySide::None;
    return winPlaySide;
}

bool ThaiChessCtrl::IsBareMaterial(ThaiChessPlaySide playSide) const {
    const std::vector<ChessData*> own = _board.GetPlayerChessAlive(playSide);
    const std::vector<ChessData*> foe = _board.GetPlayerChessAlive(ThaiChessUtil::GetFoePlaySide(playSide));
    if (own.size() == 2 && HasType(own, ThaiChessType::Knight) && foe.size() == 1) return true;
    return own.size() == 1 && (foe.size() == 1 || (foe.size() == 2 && HasType(foe, ThaiChessType::Knight)));
}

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

bool ThaiChessCtrl::RollbackAction(std::shared_ptr<ChessActionData>& actionData) {
    actionData = nullptr;
    auto& hist = _data._board._histActionDatas;
    if (hist.empty()) return true;
    actionData = hist.back();

    bool result = false;
    bool reopensWindow = false;
    if (actionData->_type == ChessActionType::Counting) {
        if (dynamic_cast<const ChessCountingData*>(actionData->_data.get())) {
            _data.ClearCounting();
            result = true;
        }
    } else if (actionData->_type == ChessActionType::Move) {
        const auto* moveData = dynamic_cast<const ChessMoveData*>(actionData->_data.get());
        if (moveData && moveData->_chessData) {
            const ThaiChessPlaySide moverSide = moveData->_chessData->_playSide;
            _board.RollbackAddPatternData(moverSide);
            _data.RollbackCounting();
            if (_board.RevertMoveChessInBoard(*moveData)) {
                _data._turnPlaySide = moverSide;
                // The restored position was produced by the other side's move,
                // which is the side its repetition record is kept under.
                _board.CalcCurrentPatternData(ThaiChessUtil::GetFoePlaySide(moverSide));
                reopensWindow = moveData->_killChessData || moveData->_isPromote;
                result = true;
            }
        }
    }
    hist.pop_back();
    _data._board._redoActionDatas.push_back(actionData);
    // A capture or promotion had emptied the repetition window; taking it back
    // brings back the positions before it, rebuilt from the history as on load.
    // Should the older history not fit the pieces, the window stays empty.
    if (reopensWindow) _board.CalcPatternDatasFromHistAction();
    return result;
}

bool ThaiChessCtrl::HasPawn(const std::vector<ChessData*>& aliveChessDatas) {
    return std::any_of(aliveChessDatas.begin(), aliveChessDatas.end(), [](const ChessData* chessData) {
        return chessData->_type == ThaiChessType::Pawn && !chessData->_isPromote;
    });
}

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
    const auto pieceCount = static_cast<int32_t>(aliveChessDatas.size() + foeAliveChessDatas.size());
    // Piece counting may not leave the other side more moves than a running board count.
    if (_data._countingType == CountingType::Board &&
        limit - pieceCount > _data._countingCount - _data._countingNum) {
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

void ThaiChessCtrl::SetCounting(CountingType type, ThaiChessPlaySide playSide, int32_t drawMoveCount,
                                int32_t drawMoveNum) {
    _data._countingType = type;
    _data._countingPlaySide = playSide;
    _data._countingCount = drawMoveCount;
    _data._countingNum = drawMoveNum;
}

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
