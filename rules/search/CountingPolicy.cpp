#include "rules/search/CountingPolicy.h"

#include "rules/ChessData.h"
#include "rules/ThaiChessUtil.h"

namespace search {

int CountingPolicy::PieceMaterial(const ThaiChessBoard& board, ThaiChessPlaySide side) {
    int material = 0;
    for (const ChessData* chessData : board.GetPlayerChessAlive(side)) {
        switch (chessData->_type) {
            case ThaiChessType::Pawn:
                material += chessData->_isPromote ? 180 : 0;
                break;
            case ThaiChessType::Queen:
                material += 180;
                break;
            case ThaiChessType::Bishop:
                material += 250;
                break;
            case ThaiChessType::Knight:
                material += 300;
                break;
            case ThaiChessType::Rook:
                material += 500;
                break;
            default:
                break;
        }
    }
    return material;
}

bool CountingPolicy::WantsCount(const ThaiChessCtrl& ctrl) {
    const ThaiChessPlaySide side = ctrl._data._turnPlaySide;
    int32_t limit = 0;
    int32_t number = 0;
    const CountingType allowed = ctrl.CanStartDrawCount(side, limit, number);
    if (allowed == CountingType::None) return false;
    return allowed == CountingType::Piece ||
           PieceMaterial(ctrl._board, side) <=
               PieceMaterial(ctrl._board, ThaiChessUtil::GetFoePlaySide(side));
}

}  // namespace search
