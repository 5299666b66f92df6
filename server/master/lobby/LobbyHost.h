#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/player/PlayerEnums.h"
#include "rules/ThaiChessEnums.h"
#include "server/boundary/RoomCreate.h"

// Where ROOM_READY_JOIN sends the players.
struct LobbyHostAddress {
    std::string ipv4;
    std::string ipv6;
    int32_t port = 0;
};

// The master's side of the boundary with the host. The answers (0 for
// success, else the host's TeskSid, passed to the client unchanged) are
// delivered on the master's strand, possibly before the call returns.
class LobbyHost {
public:
    using Answer = std::function<void(int32_t sid)>;
    virtual ~LobbyHost() = default;
    virtual void CreateRoom(const LobbyRoomCreate& room, Answer answer) = 0;
    virtual void JoinMember(int64_t roomId, RoomChaType type, const RoomMember& member, Answer answer) = 0;
    // HOST_MS_CHA_LEAVE (reason 1 banned, 2 admin kick); no answer.
    virtual void LeaveMember(int64_t roomId, uint32_t id, uint8_t reason) = 0;
    virtual LobbyHostAddress Address() const = 0;
};
