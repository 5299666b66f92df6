#pragma once

#include "data/common/ClientEnums.h"
#include "data/player/EndGameData.h"
#include "rules/ThaiChessEnums.h"

// One finished match, as the player's recent results remember it.
class PlayerMatchData {
public:
    ThaiChessPlayMode _playMode = ThaiChessPlayMode::None;
    // The side this player had.
    ThaiChessPlaySide _playSide = ThaiChessPlaySide::None;
    EndGameData _endGameData;

    bool operator==(const PlayerMatchData&) const = default;
};
