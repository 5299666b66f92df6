#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/player/ChaStats.h"
#include "rules/ThaiChessEnums.h"

// A member the master places in a host room: a seat of HOST_MS_ROOM_CREATE,
// the member of HOST_MS_CHA_JOIN, or a member the host's rooms file seeds.
struct RoomMember {
    // The computer opponent's seat; never an account id.
    static constexpr uint32_t COMPUTER_ID = 4294967295u;

    uint32_t id = 0;
    std::string name;
    ChaStats stats;
    ThaiChessPlaySide wantedSide = ThaiChessPlaySide::None;
    // Model items in use (item ids); the host picks one per model type.
    std::vector<uint32_t> useItems;
    // Compared by the host in constant time; never logged.
    std::string gameToken;
    bool isComputer = false;
    int32_t matchCoinsLeft = 200;

    // The computer's seat as the host fills it.
    static RoomMember Computer();
};
