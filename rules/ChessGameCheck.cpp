/*
 * Decides whether a loaded game record may be played on, stopping at the first rule it breaks and
 * describing it in the reason text. IsConsistent tests the side to move, then the pieces of each
 * player, then the draw count. On success the reason is left as the caller passed it.
 */
#include "rules/ChessGameCheck.h"

#include <set>

#include "rules/ChessGameData.h"
#include "rules/ThaiChessBoard.h"
#include "rules/ThaiChessCtrl.h"

namespace {

bool IsPlayer(ThaiChessPlaySide side) {
    return side == ThaiChessPlaySide::Player1 || side == ThaiChessPlaySide::Player2;
}

// Walks one side's pieces and counts its Kings. The id set fills up on the way, so it must be
// empty for the first side and be handed on as it is to the second.
bool CheckSide(const ChessPlayerData& playerData, ThaiChessPlaySide side, std::set<uint32_t>& ids,
               std::string& reason) {
    const std::string name(ThaiChessPlaySideName(side));
    int32_t kings = 0;
    for (const auto& chessData : playerData._chessDatas) {
        const std::string piece = "piece " + std::to_string(chessData->_id);
        // A move names its piece and its victim by id, and the id 0 reads
        // back as "no piece"; every writer numbers pieces from 1.
        if (chessData->_id == 0) {
            reason = "a piece has the id 0";
            return false;
        }
        if (!ids.insert(chessData->_id).second) {
            reason = piece + " appears more than once";
            return false;
        }
        if (chessData->_playSide != side) {
            reason = piece + " in " + name + "'s list belongs to another side";
            return false;
        }
        // Dead pieces are tested too, because taking back a capture brings the piece into play
        // again.
        if (!ThaiChessBoard::IsValidInd(chessData->_x, chessData->_y)) {
            reason = piece + " stands off the board";
            return false;
        }
        if (chessData->_type == ThaiChessType::King) {
            ++kings;
            if (chessData->_isDead) {
                reason = name + "'s King is dead";
                return false;
            }
        }
    }
    // Zero and two both fail here; a dead King has already been refused inside the loop.
    if (kings != 1) {
        reason = name + " has " + std::to_string(kings) + " Kings";
        return false;
    }
    return true;
}

bool CheckCounting(const ChessGameData& data, std::string& reason) {
    switch (data._countingType) {
        case CountingType::None:
            if (data._countingPlaySide == ThaiChessPlaySide::None && data._countingCount == 0 &&
                data._countingNum == 0) {
                return true;
            }
            reason = "count fields are set while no count runs";
            return false;
        // Both running counts share the range checks below the switch.
        case CountingType::Board:
        case CountingType::Piece:
            break;
        default:
            reason = "unknown count type";
            return false;
    }
    if (!IsPlayer(data._countingPlaySide)) {
        reason = "the counting side is not a player";
        return false;
    }
    constexpr int32_t maxLimit = ThaiChessCtrl::BOARD_COUNT_LIMIT;
    if (data._countingCount < 1 || data._countingCount > maxLimit) {
        reason = "count limit out of range";
        return false;
    }
    // The number passes the limit by one at most before the game ends.
    if (data._countingNum < 1 || data._countingNum > maxLimit + 1) {
        reason = "count number out of range";
        return false;
    }
    return true;
}

}  // namespace

bool ChessGameCheck::IsConsistent(const ChessGameData& data, std::string& reason) {
    if (!IsPlayer(data._turnPlaySide)) {
        reason = "the side to move is not a player";
        return false;
    }
    // One set for both sides catches an id used once by each player, such as a 5 in both lists,
    // which would leave a move's piece id ambiguous.
    std::set<uint32_t> ids;
    if (!CheckSide(data._board._p1Data, ThaiChessPlaySide::Player1, ids, reason)) return false;
    if (!CheckSide(data._board._p2Data, ThaiChessPlaySide::Player2, ids, reason)) return false;
    return CheckCounting(data, reason);
}
