#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "data/common/TCMMsgId.h"
#include "data/player/PlayerEnums.h"
#include "framework/encoding/ByteArray.h"
#include "server/boundary/RoomCreate.h"
#include "server/boundary/RoomReports.h"

// The byte forms of the link between a host process and the master. Each
// writer gives the whole BYTE_DATA payload (id byte first); each reader takes
// the fields after the id byte and gives none for a truncated or malformed
// message (a length or count beyond the bytes left, an unknown kind), never
// throwing.
namespace HostLinkMessages {

// HOST_HS_CONNECT: the host's key (never logged) and where clients reach it.
struct Hello {
    std::string hostKey;
    std::string ipv4;
    std::string ipv6;
    int32_t port = 0;
    int32_t capacity = 0;
};

struct ChaJoin {
    int64_t roomId = 0;
    RoomChaType type = RoomChaType::Player;
    RoomMember member;
};

struct ChaLeave {
    int64_t roomId = 0;
    uint32_t id = 0;
    uint8_t reason = 0;
};

struct RoomDestroy {
    int64_t roomId = 0;
    RoomDestroyReason reason = RoomDestroyReason::ClosedOrEmpty;
};

struct ChaExit {
    int64_t roomId = 0;
    uint32_t id = 0;
    RoomChaType type = RoomChaType::Player;
};

struct ChaKick {
    int64_t roomId = 0;
    uint32_t viewerId = 0;
    uint32_t kickerId = 0;
};

// MSG_RES on the link: the request it answers and 0 for success, else the
// TeskSid of the refusal.
struct Reply {
    TCMMsgId request = TCMMsgId::NONE;
    int32_t sid = 0;
};

ByteArray WriteHello(const Hello& hello);
ByteArray WriteRoomCreate(const LobbyRoomCreate& room);
ByteArray WriteChaJoin(const ChaJoin& join);
ByteArray WriteChaLeave(const ChaLeave& leave);
ByteArray WriteRoomEnd(const RoomEndReport& report);
ByteArray WriteRoomDestroy(const RoomDestroy& destroy);
ByteArray WriteChaExit(const ChaExit& exit);
ByteArray WriteChaKick(const ChaKick& kick);
// `146, request, 1` for sid 0, else `146, request, 2, i32 sid`.
ByteArray WriteReply(const Reply& reply);

std::optional<Hello> ReadHello(std::span<const uint8_t> fields);
std::optional<LobbyRoomCreate> ReadRoomCreate(std::span<const uint8_t> fields);
std::optional<ChaJoin> ReadChaJoin(std::span<const uint8_t> fields);
std::optional<ChaLeave> ReadChaLeave(std::span<const uint8_t> fields);
std::optional<RoomEndReport> ReadRoomEnd(std::span<const uint8_t> fields);
std::optional<RoomDestroy> ReadRoomDestroy(std::span<const uint8_t> fields);
std::optional<ChaExit> ReadChaExit(std::span<const uint8_t> fields);
std::optional<ChaKick> ReadChaKick(std::span<const uint8_t> fields);
std::optional<Reply> ReadReply(std::span<const uint8_t> fields);

}  // namespace HostLinkMessages
