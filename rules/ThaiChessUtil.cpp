/*
 * Both functions swap the two players and differ only on None, which has no foe but is followed by
 * Player1. The default branches turn numbers outside the enumerators, such as 7, into None.
 */
#include "rules/ThaiChessUtil.h"

ThaiChessPlaySide ThaiChessUtil::GetFoePlaySide(ThaiChessPlaySide player) {
    switch (player) {
        case ThaiChessPlaySide::Player1:
            return ThaiChessPlaySide::Player2;
        case ThaiChessPlaySide::Player2:
            return ThaiChessPlaySide::Player1;
        default:
            return ThaiChessPlaySide::None;
    }
}

ThaiChessPlaySide ThaiChessUtil::GetNextPlaySide(ThaiChessPlaySide player) {
    switch (player) {
        case ThaiChessPlaySide::None:
            return ThaiChessPlaySide::Player1;
        case ThaiChessPlaySide::Player1:
            return ThaiChessPlaySide::Player2;
        case ThaiChessPlaySide::Player2:
            return ThaiChessPlaySide::Player1;
        default:
            return ThaiChessPlaySide::None;
    }
}
