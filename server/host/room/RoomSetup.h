#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/player/ChaStats.h"
#include "rules/ThaiChessEnums.h"

// A member the master admitted to a room (or the rooms file seeded).
struct RoomMemberSetup {
    // The computer opponent's seat.
    static constexpr uint32_t COMPUTER_ID = 4294967295u;

    uint32_t id = 0;
    std::string name;
    ChaStats stats;
    ThaiChessPlaySide wantedSide = ThaiChessPlaySide::None;
    // Model items in use (item ids); the host picks one per model type.
    std::vector<uint32_t> useItems;
    // Compared in constant time, never logged.
    std::string gameToken;
    bool isComputer = false;
    int32_t matchCoinsLeft = 200;

    // The computer's seat as the host fills it.
    static RoomMemberSetup Computer();
};

// What a room is created with.
struct RoomSetup {
    int64_t roomId = 0;
    int32_t channel = 0;
    int32_t channelRoomId = 0;
    std::string name;
    bool isPrivate = false;
    bool isNoRate = false;
    int32_t thinkTimeMs = 600000;
    // An optional start position in the project's makruk FEN.
    std::optional<std::string> fen;
    int32_t maxViewers = 50;
    // One (a waiting owner) or two.
    std::vector<RoomMemberSetup> seats;
    std::vector<RoomMemberSetup> viewers;
};
