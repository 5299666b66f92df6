#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/player/ChaStats.h"
#include "data/player/PlayerEnums.h"
#include "rules/ThaiChessEnums.h"

// A member the master places in a host room (the member record of
// HOST_MS_ROOM_CREATE and HOST_MS_CHA_JOIN).
struct LobbyMember {
    static constexpr uint32_t COMPUTER_ID = 4294967295u;

    uint32_t id = 0;
    std::string name;
    ChaStats stats;
    ThaiChessPlaySide wantedSide = ThaiChessPlaySide::None;
    std::vector<uint32_t> useItems;
    // Compared by the host in constant time; never logged.
    std::string gameToken;
    bool isComputer = false;
    int32_t matchCoinsLeft = 0;
};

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
    std::vector<LobbyMember> seats;
};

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
    virtual void JoinMember(int64_t roomId, RoomChaType type, const LobbyMember& member, Answer answer) = 0;
    // HOST_MS_CHA_LEAVE (reason 1 banned, 2 admin kick); no answer.
    virtual void LeaveMember(int64_t roomId, uint32_t id, uint8_t reason) = 0;
    virtual LobbyHostAddress Address() const = 0;
};
