/*
 * Answers who may ask for what in the three kinds of match. Requester first turns the sender into
 * the side a request counts for; MayPropose and ConcedingSide then judge that side. None stands
 * for nobody and is turned down by IsPlayer.
 */
#include "rules/match/ChessMatchPolicy.h"

namespace {

bool IsPlayer(ThaiChessPlaySide side) {
    return side == ThaiChessPlaySide::Player1 || side == ThaiChessPlaySide::Player2;
}

}  // namespace

ChessMatchPolicy ChessMatchPolicy::OneDevice() {
    return ChessMatchPolicy(Kind::OneDevice, ThaiChessPlaySide::None, 0);
}

ChessMatchPolicy ChessMatchPolicy::AgainstComputer(ThaiChessPlaySide humanSide) {
    return ChessMatchPolicy(Kind::AgainstComputer, IsPlayer(humanSide) ? humanSide : ThaiChessPlaySide::None,
                            0);
}

ChessMatchPolicy ChessMatchPolicy::Host(int32_t timeUpGraceMs) {
    // A negative grace would end a turn before its clock reaches zero, so it counts as 0.
    return ChessMatchPolicy(Kind::Host, ThaiChessPlaySide::None, timeUpGraceMs > 0 ? timeUpGraceMs : 0);
}

ThaiChessPlaySide ChessMatchPolicy::Requester(ThaiChessPlaySide from, ThaiChessPlaySide turnPlaySide) const {
    if (_kind == Kind::OneDevice) return turnPlaySide;
    return IsPlayer(from) ? from : ThaiChessPlaySide::None;
}

bool ChessMatchPolicy::IsComputerSide(ThaiChessPlaySide side) const {
    if (_kind != Kind::AgainstComputer || !IsPlayer(side)) return false;
    if (side != _humanSide) return true;
    // The person's own side is tested as a bit of `_aiPlayer`, so the computer plays it too when
    // the switch includes it.
    return (static_cast<int32_t>(_aiPlayer) & static_cast<int32_t>(side)) != 0;
}

ThaiChessPlaySide ChessMatchPolicy::ConcedingSide(ThaiChessPlaySide requester) const {
    if (!MayPropose(requester)) return ThaiChessPlaySide::None;
    return _kind == Kind::AgainstComputer ? _humanSide : requester;
}

bool ChessMatchPolicy::MayPropose(ThaiChessPlaySide requester) const {
    if (!IsPlayer(requester)) return false;
    // Against the computer only the person proposes, whoever is to move.
    if (_kind == Kind::AgainstComputer) return requester == _humanSide;
    return true;
}
