/*
 * Decodes a host message into one flat HostReply and formats such a reply as a line of text. The
 * id byte selects which fields ReadHostReply fills, and DescribeHostReply switches on the same id
 * to print them. Several messages share a field, so its meaning depends on the id. A new message
 * needs a case in the reader, or it is rejected, and a case in the formatter if it has fields to
 * show.
 */
#include "server/host/protocol/HostReply.h"

#include <sstream>

#include "framework/encoding/TeskByte.h"

// Returns nullopt for an empty payload, an id without a case, nested data that fails to decode, or
// an exception from a read. Bytes left over after the expected fields are not checked, so a longer
// message is still accepted.
std::optional<HostReply> ReadHostReply(std::span<const uint8_t> payload) {
    if (payload.empty()) return std::nullopt;
    HostReply reply;
    reply.id = static_cast<TCHMsgId>(payload[0]);
    try {
        TeskByte reader{ByteArray(payload.begin(), payload.end())};
        reader.ResetPointer();
        // Steps over the id byte, already taken from payload[0], so that the cases start at the
        // first field.
        reader.ReadByte();
        switch (reply.id) {
            case TCHMsgId::MSG_RES:
                reply.request = reader.ReadByte();
                reply.result = reader.ReadByte();
                // A result of 2 or more is followed by an int32 reason. Below that, only an
                // accepted DRAW_REQ has extra fields read: two int64 values, which
                // DescribeHostReply prints as the expiry and the next time. Success data for other
                // requests is left unread.
                if (reply.result >= 2) {
                    reply.sid = reader.ReadInt();
                } else if (reply.request == static_cast<uint8_t>(TCHMsgId::DRAW_REQ)) {
                    reply.time = reader.ReadLong();
                    reply.nextTime = reader.ReadLong();
                }
                break;
            case TCHMsgId::SYNC_TIME:
            case TCHMsgId::START_TURN:
            case TCHMsgId::DRAW_REQ:
                reply.time = reader.ReadLong();
                break;
            case TCHMsgId::LOAD_MATCH:
                reply.text = reader.ReadUTF8String();
                reply.flag = reader.ReadByte() != 0;
                // Here `value` holds the ready state; for DRAW_RESP and REMATCH_RESP the same
                // field holds the answer.
                reply.value = reader.ReadByte();
                reply.time = reader.ReadLong();
                break;
            case TCHMsgId::SV_MOVE_CHESS:
                // `chaId` carries the chess piece's id in this message, not a member's;
                // DescribeHostReply prints it as chessId.
                reply.chaId = reader.ReadUInt();
                reply.x = reader.ReadInt();
                reply.y = reader.ReadInt();
                reply.remainingMs = reader.ReadInt();
                break;
            case TCHMsgId::SV_END_GAME: {
                // Decoding moves the shared reader past the end data, so the point and coin
                // changes must be read after it.
                auto end = EndGameData::CreateFromByteData(reader);
                if (!end) return std::nullopt;
                reply.end = *end;
                reply.point = reader.ReadDouble();
                reply.coin = reader.ReadInt();
                break;
            }
            case TCHMsgId::DRAW_RESP:
            case TCHMsgId::REMATCH_RESP:
                reply.value = reader.ReadByte();
                break;
            case TCHMsgId::SV_CHAT_MSG:
                reply.name = reader.ReadUTF8String();
                reply.text = reader.ReadUTF8String();
                break;
            case TCHMsgId::SV_CHAT_TURN_ON:
                reply.chaId = reader.ReadUInt();
                reply.flag = reader.ReadByte() != 0;
                break;
            case TCHMsgId::SV_CHAT_REQ:
            case TCHMsgId::SV_CHA_LEAVE:
            case TCHMsgId::ROOM_CHA_KICK:
                reply.chaId = reader.ReadUInt();
                break;
            case TCHMsgId::ROOM_CHA_CONT:
                ClientRoomChaInfo::ListFromByteData(reader, reply.members);
                break;
            case TCHMsgId::SV_CHA_JOIN:
            case TCHMsgId::PLAYER_JOIN: {
                auto member = ClientRoomChaInfo::CreateFromByteData(reader);
                if (!member) return std::nullopt;
                // A single joining member goes into the same list that ROOM_CHA_CONT fills, so
                // users of the reply handle both alike.
                reply.members.push_back(*member);
                break;
            }
            // These messages consist of the id alone. They are listed so that they count as known
            // instead of falling into the default, which rejects the payload.
            case TCHMsgId::MATCH_READY:
            case TCHMsgId::START_PLAY:
            case TCHMsgId::SV_BOARD_COUNT:
            case TCHMsgId::SV_PIECE_COUNT:
            case TCHMsgId::SV_WAIT_LEAVE:
            case TCHMsgId::SV_LEAVE_JOIN:
            case TCHMsgId::SV_REMATCH:
            case TCHMsgId::DRAW_CANCEL:
            case TCHMsgId::REMATCH_REQ:
            case TCHMsgId::REMATCH_CANCEL:
            case TCHMsgId::MATCH_CANCEL:
                break;
            default:
                return std::nullopt;
        }
    } catch (...) {
        // A message cut short may already have filled some fields; the partial reply is discarded
        // with the exception.
        return std::nullopt;
    }
    return reply;
}

// Starts with the message's name and appends key=value pairs for ids that have fields. Byte-sized
// values pass through int() because a stream would print them as characters, while flags come out
// as 0 or 1.
std::string DescribeHostReply(const HostReply& reply) {
    std::ostringstream line;
    line << TCHMsgIdName(reply.id);
    switch (reply.id) {
        case TCHMsgId::MSG_RES:
            line << " request=" << TCHMsgIdName(static_cast<TCHMsgId>(reply.request))
                 << " result=" << int(reply.result);
            if (reply.result >= 2) line << " sid=" << reply.sid;
            // A zero time counts as absent, so replies that never read the two times print neither
            // of them.
            if (reply.time) line << " expiry=" << reply.time << " next=" << reply.nextTime;
            break;
        case TCHMsgId::SYNC_TIME:
        case TCHMsgId::START_TURN:
        case TCHMsgId::DRAW_REQ:
            line << " time=" << reply.time;
            break;
        case TCHMsgId::LOAD_MATCH:
            line << " startPlay=" << reply.flag << " ready=" << int(reply.value)
                 << " turnStart=" << reply.time << " node=" << reply.text;
            break;
        case TCHMsgId::SV_MOVE_CHESS:
            line << " chessId=" << reply.chaId << " x=" << reply.x << " y=" << reply.y
                 << " remainingMs=" << reply.remainingMs;
            break;
        case TCHMsgId::SV_END_GAME:
            line << " end=" << ThaiChessEndName(reply.end._end) << " winSide=" << int(reply.end._winPlaySide)
                 << " winId=" << reply.end._winChaId << " point=" << reply.point << " coin=" << reply.coin;
            break;
        case TCHMsgId::DRAW_RESP:
        case TCHMsgId::REMATCH_RESP:
            line << " answer=" << int(reply.value);
            break;
        case TCHMsgId::SV_CHAT_MSG:
            line << " name=" << reply.name << " text=" << reply.text;
            break;
        case TCHMsgId::SV_CHAT_TURN_ON:
            line << " id=" << reply.chaId << " on=" << reply.flag;
            break;
        case TCHMsgId::SV_CHAT_REQ:
        case TCHMsgId::SV_CHA_LEAVE:
        case TCHMsgId::ROOM_CHA_KICK:
            line << " id=" << reply.chaId;
            break;
        case TCHMsgId::ROOM_CHA_CONT:
        case TCHMsgId::SV_CHA_JOIN:
        case TCHMsgId::PLAYER_JOIN:
            for (const auto& member : reply.members) {
                // One entry per member as id:name:type, so id 7, name Ann and type 1 give "
                // member=7:Ann:1". An empty list adds nothing to the line.
                line << " member=" << member._id << ":" << member._name << ":" << int(member._type);
            }
            break;
        // Messages without fields end up here and show just their name.
        default:
            break;
    }
    return line.str();
}
