#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/ClientManager.h"
#include "data/common/ClientEnums.h"
#include "rules/ThaiChessAIPlayer.h"
#include "rules/ThaiChessEnums.h"
#include "rules/match/ChessMatchClock.h"

// The online developer entry: the join record as ROOM_READY_JOIN fills it,
// for a room on a host (such as one started with --rooms).
struct PlaySceneOnlineEntry {
    std::string hostAddr = "127.0.0.1";
    int32_t hostPort = 0;
    int64_t roomId = 0;
    uint32_t playerId = 0;
    std::string name;
    std::string token;
    std::string roomName;
    bool isViewer = false;
    // The owner of a room that waits for an opponent (no match yet).
    bool isWaitingOwner = false;
};

// What the play scene is started with. The developer entry (a mode other
// than None) fills the client manager's find settings the way the offline
// buttons of the login scene do before the scene loads.
struct PlaySceneOptions {
    ThaiChessPlayMode mode = ThaiChessPlayMode::None;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    int32_t minutes = 0;
    ThaiChessAIPlayer aiPlayer = ThaiChessAIPlayer::None;
    // With a value: join that room online (connecting to its host first).
    std::optional<PlaySceneOnlineEntry> online;
    // Quit the application shortly after the game has ended.
    bool isExitOnEnd = false;
    // The match's clock; null: the machine's steady clock.
    const ChessMatchClock* clock = nullptr;
    // Used when the scene has to create the client manager itself.
    ClientManagerOptions managerOptions;
};
