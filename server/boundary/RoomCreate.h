/*
 * Plain data for opening one lobby room: its ids, name and settings, plus the members seated from
 * the start.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/boundary/RoomMember.h"

// HOST_MS_ROOM_CREATE.
struct LobbyRoomCreate {
    int64_t roomId = 0;
    int32_t channel = 0;
    int32_t channelRoomId = 0;
    std::string name;
    bool isPrivate = false;
    bool isNoRate = false;
    int32_t thinkMinutes = 10;
    // One (a waiting owner) or two.
    std::vector<RoomMember> seats;
};
