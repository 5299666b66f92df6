#pragma once

#include <optional>
#include <string>

#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"

// How the room list and the join dialog show a room.
namespace RoomText {

// "{name} ({points})" with the points truncated, or "-" for an empty seat.
std::string Seat(const std::optional<ClientRoomChaInfo>& seat);
// The minutes followed by "SID_ABBR_MINUTE"; a single space for 0.
std::string ThinkTime(int32_t minutes);

}  // namespace RoomText
