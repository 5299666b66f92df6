#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/common/TCHMsgId.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/EndGameData.h"

// One message the host sent, as a client reads it (the terminal client and
// the tests). Fields by id:
//   MSG_RES          request, result, sid (result >= 2), time + nextTime (DRAW_REQ ok)
//   SYNC_TIME / START_TURN / DRAW_REQ   time
//   LOAD_MATCH       text (load node), flag (is-start-play), value (ready), time (turn start)
//   SV_MOVE_CHESS    id (piece), x, y, remainingMs
//   SV_END_GAME      end, point, coin
//   DRAW_RESP / REMATCH_RESP   value
//   SV_CHAT_MSG      name, text
//   SV_CHAT_TURN_ON  id, flag
//   SV_CHAT_REQ / SV_CHA_LEAVE / ROOM_CHA_KICK   id
//   ROOM_CHA_CONT    members; SV_CHA_JOIN / PLAYER_JOIN   members[0]
struct HostReply {
    TCHMsgId id = TCHMsgId::NONE;
    uint8_t request = 0;
    uint8_t result = 0;
    int32_t sid = 0;
    int64_t time = 0;
    int64_t nextTime = 0;
    bool flag = false;
    uint8_t value = 0;
    uint32_t chaId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t remainingMs = 0;
    EndGameData end;
    double point = 0.0;
    int32_t coin = 0;
    std::string name;
    std::string text;
    std::vector<ClientRoomChaInfo> members;
};

// None for a truncated or unknown message.
std::optional<HostReply> ReadHostReply(std::span<const uint8_t> payload);
// One line: the name, then its fields as key=value.
std::string DescribeHostReply(const HostReply& reply);
