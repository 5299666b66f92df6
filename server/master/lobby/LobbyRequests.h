#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "data/player/RequestRoomInfo.h"

// The lobby requests a client sends, and their readers. Each reader takes
// the payload after the id byte and gives none when it is truncated, a
// length or count runs past the bytes left, or a record's length does not
// match its body; it never throws.
namespace LobbyRequests {

// CREATE_MATCH_REQ; an absent record reads as an empty request.
struct CreateMatch {
    RequestRoomInfo request;
};

// INVITE_PLAY_REQ.
struct Invite {
    uint32_t friendId = 0;
    RequestRoomInfo request;
};

// INVITE_PLAY_RESP: 1 accepts (with the request), anything else declines.
struct InviteAnswer {
    uint8_t answer = 0;
    uint32_t inviterId = 0;
    RequestRoomInfo request;
};

// CH_ROOM_JOIN_REQ.
struct Join {
    int32_t channel = 0;
    int64_t roomId = 0;
    uint8_t chaType = 0;
    RequestRoomInfo request;
    // Never logged.
    std::string password;
};

// CH_ROOM_REQ_PLAY_RESP from the room's owner.
struct PlayAnswer {
    uint8_t select = 0;
    int64_t roomId = 0;
};

std::optional<CreateMatch> ReadCreateMatch(std::span<const uint8_t> payload);
std::optional<Invite> ReadInvite(std::span<const uint8_t> payload);
std::optional<InviteAnswer> ReadInviteAnswer(std::span<const uint8_t> payload);
std::optional<Join> ReadJoin(std::span<const uint8_t> payload);
std::optional<PlayAnswer> ReadPlayAnswer(std::span<const uint8_t> payload);
// One int32 (CH_ROOM_LIST_REQ), one uint32 (INVITE_PLAY_CANCEL,
// CH_ROOM_INFO_REQ), one int64 (CH_ROOM_REQ_PLAY_CANCEL).
std::optional<int32_t> ReadInt(std::span<const uint8_t> payload);
std::optional<uint32_t> ReadUInt(std::span<const uint8_t> payload);
std::optional<int64_t> ReadLong(std::span<const uint8_t> payload);

}  // namespace LobbyRequests
