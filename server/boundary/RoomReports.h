#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/player/EndGameData.h"
#include "rules/ThaiChessEnums.h"

// What the host tells the master. The records carry the fields of the
// inter-server messages (HOST_HS_ROOM_END, _ROOM_DESTROY, _ROOM_CHA_EXIT,
// _ROOM_CHA_KICK), so an in-process master or a link to a master process
// can take them as they are.
struct RoomEndSeat {
    uint32_t id = 0;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    // 0 none, 1 win, 2 lose, 3 draw, 4 leave.
    uint8_t outcome = 0;
    double pointChange = 0.0;
    int32_t coinChange = 0;
};

struct RoomEndReport {
    enum class Kind : uint8_t { Ended = 1, Cancelled = 2 };
    int64_t roomId = 0;
    int32_t matchNumber = 0;
    EndGameData end;
    Kind kind = Kind::Ended;
    bool isRated = false;
    int32_t plies = 0;
    int32_t seconds = 0;
    std::string finalGame;
    // One entry per human seat.
    std::vector<RoomEndSeat> seats;
};

enum class RoomDestroyReason : uint8_t { ClosedOrEmpty = 1, OwnerLeft = 2, Expired = 3, HostStopping = 4 };
