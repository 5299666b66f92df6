#pragma once

#include <cstdint>

#include "client/ClientManager.h"
#include "data/common/ClientEnums.h"
#include "rules/ThaiChessAIPlayer.h"
#include "rules/ThaiChessEnums.h"
#include "rules/match/ChessMatchClock.h"

// What the play scene is started with. The developer entry (a mode other
// than None) fills the client manager's find settings the way the offline
// buttons of the login scene do before the scene loads.
struct PlaySceneOptions {
    ThaiChessPlayMode mode = ThaiChessPlayMode::None;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    int32_t minutes = 0;
    ThaiChessAIPlayer aiPlayer = ThaiChessAIPlayer::None;
    // Quit the application shortly after the game has ended.
    bool isExitOnEnd = false;
    // The match's clock; null: the machine's steady clock.
    const ChessMatchClock* clock = nullptr;
    // Used when the scene has to create the client manager itself.
    ClientManagerOptions managerOptions;
};
