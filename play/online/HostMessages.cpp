/*
 * Translates between the host's byte messages and the play scene's structs and arguments. A reader
 * takes its fields in wire order from a reader already past the id byte, while a writer begins
 * with Start, which puts the id first, then appends its fields and returns the bytes. The order of
 * the statements is therefore the message format, and so are the types passed to Write: reordering
 * or retyping one changes what the other end sees.
 */
#include "play/online/HostMessages.h"

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"

namespace HostMessageReader {

// The layout after the result byte depends on it: a result of 2 or more is followed by a sid, a
// successful DRAW_REQ by two times, and other successes by nothing that is read here.
MsgRes ReadMsgRes(TeskByte& reader) {
    MsgRes res;
    res.request = static_cast<TCHMsgId>(reader.ReadByte());
    res.result = reader.ReadByte();
    if (!res.IsOk()) {
        res.sid = reader.ReadInt();
        // Returning here keeps a failed DRAW_REQ from being read for times it does not carry.
        return res;
    }
    if (res.request == TCHMsgId::DRAW_REQ) {
        res.drawExpiryMs = reader.ReadLong();
        res.nextDrawMs = reader.ReadLong();
    }
    return res;
}

LoadMatch ReadLoadMatch(TeskByte& reader) {
    LoadMatch load;
    load.loadNodeText = reader.ReadUTF8String();
    // Flags travel as a byte, and every value but 0 counts as true.
    load.isStartPlay = reader.ReadByte() != 0;
    load.ready = static_cast<ThaiChessReady>(reader.ReadByte());
    load.turnStartMs = reader.ReadLong();
    return load;
}

MoveChess ReadMoveChess(TeskByte& reader) {
    MoveChess move;
    move.chessId = reader.ReadUInt();
    move.x = reader.ReadInt();
    move.y = reader.ReadInt();
    move.thinkTimeMs = reader.ReadInt();
    return move;
}

// The caller has to know whether this client plays: for a non-player both changes stay 0 and no
// bytes are read for them.
EndGame ReadEndGame(TeskByte& reader, bool isPlayer) {
    EndGame end;
    auto data = EndGameData::CreateFromByteData(reader);
    if (!data) throw HostMessageError("SV_END_GAME without its end record");
    end.end = *data;
    if (isPlayer) {
        end.pointChange = reader.ReadDouble();
        end.coinChange = reader.ReadInt();
    }
    return end;
}

int64_t ReadTime(TeskByte& reader) {
    return reader.ReadLong();
}

// The record parser reports an absent record by an empty result, which is an error here because
// the message has no other content.
ClientRoomChaInfo ReadMember(TeskByte& reader) {
    auto member = ClientRoomChaInfo::CreateFromByteData(reader);
    if (!member) throw HostMessageError("a member message without its member record");
    return *member;
}

std::vector<ClientRoomChaInfo> ReadMembers(TeskByte& reader) {
    std::vector<ClientRoomChaInfo> members;
    ClientRoomChaInfo::ListFromByteData(reader, members);
    return members;
}

uint32_t ReadChaId(TeskByte& reader) {
    return reader.ReadUInt();
}

uint8_t ReadAnswer(TeskByte& reader) {
    return reader.ReadByte();
}

ChatMsg ReadChatMsg(TeskByte& reader) {
    ChatMsg msg;
    msg.name = reader.ReadUTF8String();
    msg.text = reader.ReadUTF8String();
    return msg;
}

ChatTurnOn ReadChatTurnOn(TeskByte& reader) {
    ChatTurnOn turnOn;
    turnOn.chaId = reader.ReadUInt();
    turnOn.isOn = reader.ReadByte() != 0;
    return turnOn;
}

}  // namespace HostMessageReader

namespace HostMessageWriter {

namespace {

// The id goes out as a single byte, matching the one-byte request id that ReadMsgRes reads.
TeskByteList Start(TCHMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

}  // namespace

ByteArray Bare(TCHMsgId id) {
    return Start(id).GetBytes();
}

ByteArray ConnectRoom(int64_t roomId, uint32_t playerId, const std::string& gameToken) {
    TeskByteList list = Start(TCHMsgId::CONNECT_ROOM);
    list.Write(roomId);
    list.Write(playerId);
    list.Write(gameToken);
    return list.GetBytes();
}

// Two ids follow each other: MSG_RES as the message's own, then LOAD_MATCH as the request being
// answered. No result byte is added.
ByteArray LoadAck() {
    TeskByteList list = Start(TCHMsgId::MSG_RES);
    list.Write(static_cast<uint8_t>(TCHMsgId::LOAD_MATCH));
    return list.GetBytes();
}

ByteArray PlayerReady(ThaiChessReady ready) {
    TeskByteList list = Start(TCHMsgId::PLAYER_READY);
    list.Write(static_cast<uint8_t>(ready));
    return list.GetBytes();
}

ByteArray MoveChess(const std::string& moveJsonText) {
    TeskByteList list = Start(TCHMsgId::CL_MOVE_CHESS);
    list.Write(moveJsonText);
    return list.GetBytes();
}

ByteArray EndGame(ThaiChessEnd end, ThaiChessPlaySide winPlaySide) {
    TeskByteList list = Start(TCHMsgId::CL_END_GAME);
    list.Write(static_cast<uint8_t>(end));
    list.Write(static_cast<uint8_t>(winPlaySide));
    return list.GetBytes();
}

// Shared by requests made of two 32-bit numbers, limit first; the caller picks the id.
ByteArray Count(TCHMsgId id, int32_t limit, int32_t startNumber) {
    TeskByteList list = Start(id);
    list.Write(limit);
    list.Write(startNumber);
    return list.GetBytes();
}

ByteArray ChatTurnOn(bool isOn) {
    TeskByteList list = Start(TCHMsgId::CL_CHAT_TURN_ON);
    list.Write(isOn);
    return list.GetBytes();
}

ByteArray ChatMsg(const std::string& text) {
    TeskByteList list = Start(TCHMsgId::CL_CHAT_MSG);
    list.Write(text);
    return list.GetBytes();
}

ByteArray ChaId(TCHMsgId id, uint32_t chaId) {
    TeskByteList list = Start(id);
    list.Write(chaId);
    return list.GetBytes();
}

// The leading :: is needed because inside this namespace PlayError names this function and hides
// the global type.
ByteArray PlayError(::PlayError kind, const std::string& detailJsonText) {
    TeskByteList list = Start(TCHMsgId::PLAY_ERROR);
    list.Write(static_cast<uint8_t>(kind));
    list.Write(detailJsonText);
    return list.GetBytes();
}

ByteArray EndError(const std::string& saveJsonText) {
    TeskByteList list = Start(TCHMsgId::CL_ENDERROR);
    list.Write(saveJsonText);
    return list.GetBytes();
}

}  // namespace HostMessageWriter
