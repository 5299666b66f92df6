#include "server/boundary/HostLinkMessages.h"

#include <cmath>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteList.h"

namespace HostLinkMessages {
namespace {

constexpr uint8_t kOk = 1;
constexpr uint8_t kFail = 2;

TeskByteList Start(TCMMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

// A value that cannot be taken as it stands: the message is refused whole.
struct Refused {};

template <class T, class Read>
std::optional<T> ReadWith(std::span<const uint8_t> fields, Read read) {
    try {
        TeskByte reader(ByteArray(fields.begin(), fields.end()));
        return read(reader);
    } catch (const TeskByteError&) {
        return std::nullopt;
    } catch (const Refused&) {
        return std::nullopt;
    }
}

uint8_t ByteIn(TeskByte& reader, uint8_t min, uint8_t max) {
    const uint8_t value = reader.ReadByte();
    if (value < min || value > max) throw Refused{};
    return value;
}

bool Flag(TeskByte& reader) {
    return ByteIn(reader, 0, 1) == 1;
}

void WriteMember(TeskByteList& list, const RoomMember& member) {
    list.Write(member.id);
    list.Write(member.name);
    list.Append(member.stats.ToByteData());
    list.Write(static_cast<uint8_t>(member.wantedSide));
    list.Write(static_cast<int32_t>(member.useItems.size()));
    for (uint32_t item : member.useItems) list.Write(item);
    list.Write(member.gameToken);
    list.Write(member.isComputer);
    list.Write(member.matchCoinsLeft);
}

RoomMember ReadMember(TeskByte& reader) {
    RoomMember member;
    member.id = reader.ReadUInt();
    member.name = reader.ReadUTF8String();
    auto stats = ChaStats::CreateFromByteData(reader);
    if (!stats || !std::isfinite(stats->_point) || !std::isfinite(stats->_highestPoint)) throw Refused{};
    member.stats = *stats;
    member.wantedSide = static_cast<ThaiChessPlaySide>(ByteIn(reader, 0, 2));
    member.useItems = reader.ReadUIntArray();
    member.gameToken = reader.ReadUTF8String();
    member.isComputer = Flag(reader);
    member.matchCoinsLeft = reader.ReadInt();
    return member;
}

RoomChaType ChaType(TeskByte& reader) {
    return static_cast<RoomChaType>(ByteIn(reader, 1, 2));
}

}  // namespace

ByteArray WriteHello(const Hello& hello) {
    TeskByteList list = Start(TCMMsgId::HOST_HS_CONNECT);
    list.Write(hello.hostKey);
    list.Write(hello.ipv4);
    list.Write(hello.ipv6);
    list.Write(hello.port);
    list.Write(hello.capacity);
    return list.GetBytes();
}

ByteArray WriteRoomCreate(const LobbyRoomCreate& room) {
    TeskByteList list = Start(TCMMsgId::HOST_MS_ROOM_CREATE);
    list.Write(room.roomId);
    list.Write(room.channel);
    list.Write(room.channelRoomId);
    list.Write(room.name);
    list.Write(room.isPrivate);
    list.Write(room.isNoRate);
    list.Write(room.thinkMinutes);
    list.Write(static_cast<uint8_t>(room.seats.size()));
    for (const RoomMember& seat : room.seats) WriteMember(list, seat);
    return list.GetBytes();
}

ByteArray WriteChaJoin(const ChaJoin& join) {
    TeskByteList list = Start(TCMMsgId::HOST_MS_CHA_JOIN);
    list.Write(join.roomId);
    list.Write(static_cast<uint8_t>(join.type));
    WriteMember(list, join.member);
    return list.GetBytes();
}

ByteArray WriteChaLeave(const ChaLeave& leave) {
    TeskByteList list = Start(TCMMsgId::HOST_MS_CHA_LEAVE);
    list.Write(leave.roomId);
    list.Write(leave.id);
    list.Write(leave.reason);
    return list.GetBytes();
}

ByteArray WriteRoomEnd(const RoomEndReport& report) {
    TeskByteList list = Start(TCMMsgId::HOST_HS_ROOM_END);
    list.Write(report.roomId);
    list.Write(report.matchNumber);
    list.Append(report.end.ToByteData());
    list.Write(static_cast<uint8_t>(report.kind));
    list.Write(report.isRated);
    list.Write(report.plies);
    list.Write(report.seconds);
    list.Write(report.finalGame);
    list.Write(static_cast<uint8_t>(report.seats.size()));
    for (const RoomEndSeat& seat : report.seats) {
        list.Write(seat.id);
        list.Write(static_cast<uint8_t>(seat.side));
        list.Write(seat.outcome);
        list.Write(seat.pointChange);
        list.Write(seat.coinChange);
    }
    return list.GetBytes();
}

ByteArray WriteRoomDestroy(const RoomDestroy& destroy) {
    TeskByteList list = Start(TCMMsgId::HOST_HS_ROOM_DESTROY);
    list.Write(destroy.roomId);
    list.Write(static_cast<uint8_t>(destroy.reason));
    return list.GetBytes();
}

ByteArray WriteChaExit(const ChaExit& exit) {
    TeskByteList list = Start(TCMMsgId::HOST_HS_ROOM_CHA_EXIT);
    list.Write(exit.roomId);
    list.Write(exit.id);
    list.Write(static_cast<uint8_t>(exit.type));
    return list.GetBytes();
}

ByteArray WriteChaKick(const ChaKick& kick) {
    TeskByteList list = Start(TCMMsgId::HOST_HS_ROOM_CHA_KICK);
    list.Write(kick.roomId);
    list.Write(kick.viewerId);
    list.Write(kick.kickerId);
    return list.GetBytes();
}

ByteArray WriteReply(const Reply& reply) {
    TeskByteList list = Start(TCMMsgId::MSG_RES);
    list.Write(static_cast<uint8_t>(reply.request));
    list.Write(reply.sid == 0 ? kOk : kFail);
    if (reply.sid != 0) list.Write(reply.sid);
    return list.GetBytes();
}

std::optional<Hello> ReadHello(std::span<const uint8_t> fields) {
    return ReadWith<Hello>(fields, [](TeskByte& reader) {
        Hello hello;
        hello.hostKey = reader.ReadUTF8String();
        hello.ipv4 = reader.ReadUTF8String();
        hello.ipv6 = reader.ReadUTF8String();
        hello.port = reader.ReadInt();
        hello.capacity = reader.ReadInt();
        if (hello.port <= 0 || hello.port > 65535) throw Refused{};
        return hello;
    });
}

std::optional<LobbyRoomCreate> ReadRoomCreate(std::span<const uint8_t> fields) {
    return ReadWith<LobbyRoomCreate>(fields, [](TeskByte& reader) {
        LobbyRoomCreate room;
        room.roomId = reader.ReadLong();
        room.channel = reader.ReadInt();
        room.channelRoomId = reader.ReadInt();
        room.name = reader.ReadUTF8String();
        room.isPrivate = Flag(reader);
        room.isNoRate = Flag(reader);
        room.thinkMinutes = reader.ReadInt();
        if (room.roomId <= 0 || room.thinkMinutes < 1) throw Refused{};
        const uint8_t count = ByteIn(reader, 1, 2);
        for (uint8_t i = 0; i < count; ++i) room.seats.push_back(ReadMember(reader));
        return room;
    });
}

std::optional<ChaJoin> ReadChaJoin(std::span<const uint8_t> fields) {
    return ReadWith<ChaJoin>(fields, [](TeskByte& reader) {
        ChaJoin join;
        join.roomId = reader.ReadLong();
        join.type = ChaType(reader);
        join.member = ReadMember(reader);
        return join;
    });
}

std::optional<ChaLeave> ReadChaLeave(std::span<const uint8_t> fields) {
    return ReadWith<ChaLeave>(fields, [](TeskByte& reader) {
        ChaLeave leave;
        leave.roomId = reader.ReadLong();
        leave.id = reader.ReadUInt();
        leave.reason = ByteIn(reader, 1, 2);
        return leave;
    });
}

std::optional<RoomEndReport> ReadRoomEnd(std::span<const uint8_t> fields) {
    return ReadWith<RoomEndReport>(fields, [](TeskByte& reader) {
        RoomEndReport report;
        report.roomId = reader.ReadLong();
        report.matchNumber = reader.ReadInt();
        auto end = EndGameData::CreateFromByteData(reader);
        if (!end) throw Refused{};
        report.end = *end;
        report.kind = static_cast<RoomEndReport::Kind>(ByteIn(reader, 1, 2));
        report.isRated = Flag(reader);
        report.plies = reader.ReadInt();
        report.seconds = reader.ReadInt();
        report.finalGame = reader.ReadUTF8String();
        if (report.plies < 0 || report.seconds < 0) throw Refused{};
        const uint8_t count = ByteIn(reader, 0, 2);
        for (uint8_t i = 0; i < count; ++i) {
            RoomEndSeat seat;
            seat.id = reader.ReadUInt();
            seat.side = static_cast<ThaiChessPlaySide>(ByteIn(reader, 0, 2));
            seat.outcome = ByteIn(reader, 0, 4);
            seat.pointChange = reader.ReadDouble();
            seat.coinChange = reader.ReadInt();
            if (!std::isfinite(seat.pointChange) || seat.coinChange < 0) throw Refused{};
            report.seats.push_back(seat);
        }
        return report;
    });
}

std::optional<RoomDestroy> ReadRoomDestroy(std::span<const uint8_t> fields) {
    return ReadWith<RoomDestroy>(fields, [](TeskByte& reader) {
        RoomDestroy destroy;
        destroy.roomId = reader.ReadLong();
        destroy.reason = static_cast<RoomDestroyReason>(ByteIn(reader, 1, 4));
        return destroy;
    });
}

std::optional<ChaExit> ReadChaExit(std::span<const uint8_t> fields) {
    return ReadWith<ChaExit>(fields, [](TeskByte& reader) {
        ChaExit exit;
        exit.roomId = reader.ReadLong();
        exit.id = reader.ReadUInt();
        exit.type = ChaType(reader);
        return exit;
    });
}

std::optional<ChaKick> ReadChaKick(std::span<const uint8_t> fields) {
    return ReadWith<ChaKick>(fields, [](TeskByte& reader) {
        ChaKick kick;
        kick.roomId = reader.ReadLong();
        kick.viewerId = reader.ReadUInt();
        kick.kickerId = reader.ReadUInt();
        return kick;
    });
}

std::optional<Reply> ReadReply(std::span<const uint8_t> fields) {
    return ReadWith<Reply>(fields, [](TeskByte& reader) {
        Reply reply;
        reply.request = static_cast<TCMMsgId>(reader.ReadByte());
        const uint8_t result = ByteIn(reader, kOk, kFail);
        reply.sid = result == kOk ? 0 : reader.ReadInt();
        if (result == kFail && reply.sid == 0) throw Refused{};
        return reply;
    });
}

}  // namespace HostLinkMessages
