/*
 * Turns the messages between a host process and the master into bytes and back. A message's field
 * list is a generic lambda that runs over either a Writer or a Reader, so both directions keep the
 * same order and types. Form joins such a list to its message id. The Write functions put the id
 * byte first, while the Read functions expect only the bytes after it. Reading gives a whole
 * message or none: truncated input and refused values both end as an empty optional.
 */
#include "server/boundary/HostLinkMessages.h"

#include <cmath>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteList.h"

namespace HostLinkMessages {
namespace {

constexpr uint8_t kOk = 1;
constexpr uint8_t kFail = 2;

// A value that cannot be taken as it stands: the message is refused whole.
struct Refused {};

// Each message's fields are listed once, in the order they travel, by a
// function over an `io` and the message; the same list writes the message
// (Writer) and reads it back (Reader). Field takes a number, a flag or a
// string; Byte a small number or an enumeration sent as one byte, which the
// reader takes only between min and max; Check is a condition the reader
// refuses the message without.
class Writer {
public:
    // The id goes in as the first byte, before the field list runs.
    explicit Writer(TCMMsgId id) { _list.Write(static_cast<uint8_t>(id)); }

    template <class T>
    void Field(const T& value) {
        _list.Write(value);
    }
    // The bounds are unused when writing; they are parameters only so that the same field list
    // compiles for both classes.
    template <class T>
    void Byte(const T& value, uint8_t, uint8_t) {
        _list.Write(static_cast<uint8_t>(value));
    }
    // Appended without a length in front, so the reader's matching call has to consume exactly
    // these bytes for the next field to line up.
    void Stats(const ChaStats& stats) { _list.Append(stats.ToByteData()); }
    void End(const EndGameData& end) { _list.Append(end.ToByteData()); }
    // A four-byte count and then the values, the layout that the reader takes back with
    // ReadUIntArray.
    void Items(const std::vector<uint32_t>& items) {
        _list.Write(static_cast<int32_t>(items.size()));
        for (uint32_t item : items) _list.Write(item);
    }
    // A one-byte count, then each entry's fields.
    template <class T, class Fields>
    void List(const std::vector<T>& entries, uint8_t, uint8_t, Fields fields) {
        // The count keeps only the low byte of the size, so a list must stay within the maximum
        // its reader accepts, which is 2 for the lists here.
        _list.Write(static_cast<uint8_t>(entries.size()));
        for (const T& entry : entries) fields(*this, entry);
    }
    // Writing refuses nothing. A message with values out of range is still sent and is turned down
    // by the reader on the other side.
    void Check(bool) {}

    ByteArray Bytes() const { return _list.GetBytes(); }

private:
    TeskByteList _list;
};

// The declared type of a message's field picks the overload, and with it the width on the wire.
// Changing an int32_t to an int64_t in a message struct therefore changes the format for both
// processes.
class Reader {
public:
    // Copies the bytes, so the caller's span is not needed after construction.
    explicit Reader(std::span<const uint8_t> fields) : _reader(ByteArray(fields.begin(), fields.end())) {}

    void Field(int64_t& value) { value = _reader.ReadLong(); }
    void Field(int32_t& value) { value = _reader.ReadInt(); }
    void Field(uint32_t& value) { value = _reader.ReadUInt(); }
    void Field(double& value) { value = _reader.ReadDouble(); }
    void Field(std::string& value) { value = _reader.ReadUTF8String(); }
    // Only 0 and 1 are taken; a byte of 2 refuses the message instead of counting as true.
    void Field(bool& value) { value = ByteIn(0, 1) == 1; }
    template <class T>
    void Byte(T& value, uint8_t min, uint8_t max) {
        // The range is tested before the cast, so an enumeration never holds a value outside the
        // listed bounds.
        value = static_cast<T>(ByteIn(min, max));
    }
    void Stats(ChaStats& stats) {
        auto read = ChaStats::CreateFromByteData(_reader);
        // Check throws before the empty optional could be dereferenced. Infinite and NaN points
        // are refused too, as they would spread through later rating sums.
        Check(read && std::isfinite(read->_point) && std::isfinite(read->_highestPoint));
        stats = *read;
    }
    void End(EndGameData& end) {
        auto read = EndGameData::CreateFromByteData(_reader);
        Check(read.has_value());
        end = *read;
    }
    void Items(std::vector<uint32_t>& items) { items = _reader.ReadUIntArray(); }
    template <class T, class Fields>
    void List(std::vector<T>& entries, uint8_t min, uint8_t max, Fields fields) {
        // A count outside the bounds refuses the message before any entry is read.
        const uint8_t count = ByteIn(min, max);
        for (uint8_t i = 0; i < count; ++i) {
            T entry;
            fields(*this, entry);
            entries.push_back(std::move(entry));
        }
    }
    void Check(bool ok) {
        if (!ok) throw Refused{};
    }

private:
    // Reads one byte and refuses it outside min to max, both ends included.
    uint8_t ByteIn(uint8_t min, uint8_t max) {
        const uint8_t value = _reader.ReadByte();
        Check(value >= min && value <= max);
        return value;
    }

    TeskByte _reader;
};

// A message's id and its list of fields.
template <class Message, class Fields>
struct Form {
    TCMMsgId id;
    Fields fields;

    // Runs the field list over a Writer that already holds the id. The message is const, so a list
    // must not assign to its fields.
    ByteArray Write(const Message& message) const {
        Writer writer(id);
        fields(writer, message);
        return writer.Bytes();
    }
    // None for a truncated message or a value that cannot be taken.
    std::optional<Message> Read(std::span<const uint8_t> bytes) const {
        // The message is filled in field by field in a local, so a failure half way drops it and
        // the caller never sees a partly read one.
        try {
            Reader reader(bytes);
            Message message;
            fields(reader, message);
            return message;
        } catch (const TeskByteError&) {
            return std::nullopt;
        } catch (const Refused&) {
            return std::nullopt;
        }
    }
};

// The type of a lambda cannot be written out, so it is deduced here while the caller names only
// the message.
template <class Message, class Fields>
constexpr Form<Message, Fields> MakeForm(TCMMsgId id, Fields fields) {
    return {id, fields};
}

// Shared by the room creation and the join message, so a change here alters the format of both.
constexpr auto kMemberFields = [](auto& io, auto& member) {
    io.Field(member.id);
    io.Field(member.name);
    io.Stats(member.stats);
    io.Byte(member.wantedSide, 0, 2);
    io.Items(member.useItems);
    io.Field(member.gameToken);
    io.Field(member.isComputer);
    io.Field(member.matchCoinsLeft);
};

// The check stands after the reads because it tests the values just read: a NaN or infinite point
// change, or a negative coin change, refuses the whole report.
constexpr auto kSeatFields = [](auto& io, auto& seat) {
    io.Field(seat.id);
    io.Byte(seat.side, 0, 2);
    io.Byte(seat.outcome, 0, 4);
    io.Field(seat.pointChange);
    io.Field(seat.coinChange);
    io.Check(std::isfinite(seat.pointChange) && seat.coinChange >= 0);
};

constexpr auto kHello = MakeForm<Hello>(TCMMsgId::HOST_HS_CONNECT, [](auto& io, auto& hello) {
    io.Field(hello.hostKey);
    io.Field(hello.ipv4);
    io.Field(hello.ipv6);
    io.Field(hello.port);
    io.Field(hello.capacity);
    // The port travels as a wider number than a port needs, so its range is tested here: 7531
    // passes, 0 and 70000 are refused.
    io.Check(hello.port > 0 && hello.port <= 65535);
});

constexpr auto kRoomCreate =
    MakeForm<LobbyRoomCreate>(TCMMsgId::HOST_MS_ROOM_CREATE, [](auto& io, auto& room) {
        io.Field(room.roomId);
        io.Field(room.channel);
        io.Field(room.channelRoomId);
        io.Field(room.name);
        io.Field(room.isPrivate);
        io.Field(room.isNoRate);
        io.Field(room.thinkMinutes);
        // Tested before the seats are read, so a bad room number or thinking time ends the reading
        // early.
        io.Check(room.roomId > 0 && room.thinkMinutes >= 1);
        // One or two seats; a room without a player is refused.
        io.List(room.seats, 1, 2, kMemberFields);
    });

constexpr auto kChaJoin = MakeForm<ChaJoin>(TCMMsgId::HOST_MS_CHA_JOIN, [](auto& io, auto& join) {
    io.Field(join.roomId);
    io.Byte(join.type, 1, 2);
    // Called directly and not through List, as a join carries exactly one member and no count.
    kMemberFields(io, join.member);
});

constexpr auto kChaLeave = MakeForm<ChaLeave>(TCMMsgId::HOST_MS_CHA_LEAVE, [](auto& io, auto& leave) {
    io.Field(leave.roomId);
    io.Field(leave.id);
    io.Byte(leave.reason, 1, 2);
});

constexpr auto kRoomEnd = MakeForm<RoomEndReport>(TCMMsgId::HOST_HS_ROOM_END, [](auto& io, auto& report) {
    io.Field(report.roomId);
    io.Field(report.matchNumber);
    io.End(report.end);
    io.Byte(report.kind, 1, 2);
    io.Field(report.isRated);
    io.Field(report.plies);
    io.Field(report.seconds);
    io.Field(report.finalGame);
    // Zero is allowed for both, so a game that ended before the first move can be reported.
    io.Check(report.plies >= 0 && report.seconds >= 0);
    // Unlike a new room, a report may carry no seats at all.
    io.List(report.seats, 0, 2, kSeatFields);
});

constexpr auto kRoomDestroy =
    MakeForm<RoomDestroy>(TCMMsgId::HOST_HS_ROOM_DESTROY, [](auto& io, auto& destroy) {
        io.Field(destroy.roomId);
        io.Byte(destroy.reason, 1, 4);
    });

constexpr auto kChaExit = MakeForm<ChaExit>(TCMMsgId::HOST_HS_ROOM_CHA_EXIT, [](auto& io, auto& exit) {
    io.Field(exit.roomId);
    io.Field(exit.id);
    io.Byte(exit.type, 1, 2);
});

constexpr auto kChaKick = MakeForm<ChaKick>(TCMMsgId::HOST_HS_ROOM_CHA_KICK, [](auto& io, auto& kick) {
    io.Field(kick.roomId);
    io.Field(kick.viewerId);
    io.Field(kick.kickerId);
});

// `request, 1` for success, `request, 2, i32 sid` for a refusal (which must
// name its reason). The reader starts from sid 0, so its `result` is
// overwritten by the byte read.
constexpr auto kReply = MakeForm<Reply>(TCMMsgId::MSG_RES, [](auto& io, auto& reply) {
    // The full byte range is allowed, so a reader accepts any request number and leaves its
    // meaning to the caller.
    io.Byte(reply.request, 0, 255);
    // When writing, sid 0 gives result 1 and nothing after it, while sid 40 gives result 2
    // followed by 40.
    uint8_t result = reply.sid == 0 ? kOk : kFail;
    io.Byte(result, kOk, kFail);
    if (result == kFail) io.Field(reply.sid);
    // Refuses result 2 with sid 0, because in a Reply sid 0 stands for success and the refusal
    // would be lost.
    io.Check(result == kOk || reply.sid != 0);
});

}  // namespace

// The functions from here on are plain wrappers that keep the templates and field lists inside
// this file.
ByteArray WriteHello(const Hello& hello) {
    return kHello.Write(hello);
}
ByteArray WriteRoomCreate(const LobbyRoomCreate& room) {
    return kRoomCreate.Write(room);
}
ByteArray WriteChaJoin(const ChaJoin& join) {
    return kChaJoin.Write(join);
}
ByteArray WriteChaLeave(const ChaLeave& leave) {
    return kChaLeave.Write(leave);
}
ByteArray WriteRoomEnd(const RoomEndReport& report) {
    return kRoomEnd.Write(report);
}
ByteArray WriteRoomDestroy(const RoomDestroy& destroy) {
    return kRoomDestroy.Write(destroy);
}
ByteArray WriteChaExit(const ChaExit& exit) {
    return kChaExit.Write(exit);
}
ByteArray WriteChaKick(const ChaKick& kick) {
    return kChaKick.Write(kick);
}

ByteArray WriteReply(const Reply& reply) {
    return kReply.Write(reply);
}

// The caller picks the reader that fits the id it has already taken off; the bytes passed in carry
// no id that could be compared here.
std::optional<Hello> ReadHello(std::span<const uint8_t> fields) {
    return kHello.Read(fields);
}
std::optional<LobbyRoomCreate> ReadRoomCreate(std::span<const uint8_t> fields) {
    return kRoomCreate.Read(fields);
}
std::optional<ChaJoin> ReadChaJoin(std::span<const uint8_t> fields) {
    return kChaJoin.Read(fields);
}
std::optional<ChaLeave> ReadChaLeave(std::span<const uint8_t> fields) {
    return kChaLeave.Read(fields);
}
std::optional<RoomEndReport> ReadRoomEnd(std::span<const uint8_t> fields) {
    return kRoomEnd.Read(fields);
}
std::optional<RoomDestroy> ReadRoomDestroy(std::span<const uint8_t> fields) {
    return kRoomDestroy.Read(fields);
}
std::optional<ChaExit> ReadChaExit(std::span<const uint8_t> fields) {
    return kChaExit.Read(fields);
}
std::optional<ChaKick> ReadChaKick(std::span<const uint8_t> fields) {
    return kChaKick.Read(fields);
}

std::optional<Reply> ReadReply(std::span<const uint8_t> fields) {
    return kReply.Read(fields);
}

}  // namespace HostLinkMessages
