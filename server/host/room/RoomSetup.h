#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/boundary/RoomMember.h"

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
    std::vector<RoomMember> seats;
    std::vector<RoomMember> viewers;
};
