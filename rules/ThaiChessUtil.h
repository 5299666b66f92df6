#pragma once

#include "rules/ThaiChessEnums.h"

class ThaiChessUtil {
public:
    // Player1 <-> Player2; anything else -> None.
    static ThaiChessPlaySide GetFoePlaySide(ThaiChessPlaySide player);
    // None -> Player1, Player1 <-> Player2; anything else -> None.
    static ThaiChessPlaySide GetNextPlaySide(ThaiChessPlaySide player);
};
