/*
 * Composes the host's messages, either directly from plain values or by starting a byte list and
 * appending an already encoded object. ReadHostReply reads these fields back by position, so order
 * and width here must change together with that reader.
 */
#include "server/host/protocol/HostReplies.h"

#include "server/host/protocol/HostMessage.h"

namespace HostReplies {

ByteArray Bare(TCHMsgId id) {
    return ComposeHostMessage(id);
}

// The casts keep the request and the result at one byte each; a bare 1 would be written as an int.
// With no success data the message ends after the result byte.
ByteArray ResultOk(TCHMsgId request, const ByteArray& successData) {
    TeskByteList list = StartHostMessage(TCHMsgId::MSG_RES);
    list.Write(static_cast<uint8_t>(request));
    list.Write(static_cast<uint8_t>(1));
    if (!successData.empty()) list.WriteByteArray(successData);
    return list.GetBytes();
}

// The reason is an int32 after the result byte, which ReadHostReply reads whenever the result is 2
// or more.
ByteArray ResultFail(TCHMsgId request, TeskSid sid) {
    return ComposeHostMessage(TCHMsgId::MSG_RES, static_cast<uint8_t>(request), static_cast<uint8_t>(2),
                              static_cast<int32_t>(sid));
}

ByteArray RoomChaCont(const std::vector<ClientRoomChaInfo>& members) {
    TeskByteList list = StartHostMessage(TCHMsgId::ROOM_CHA_CONT);
    list.WriteByteArray(ClientRoomChaInfo::ListToByteData(members));
    return list.GetBytes();
}

ByteArray Member(TCHMsgId id, const ClientRoomChaInfo& member) {
    TeskByteList list = StartHostMessage(id);
    list.WriteByteArray(member.ToByteData());
    return list.GetBytes();
}

ByteArray Time(TCHMsgId id, int64_t serverMs) {
    return ComposeHostMessage(id, serverMs);
}

// The ready state is narrowed to one byte between the flag and the int64 time, as the reader
// expects.
ByteArray LoadMatch(const std::string& loadNode, bool isStartPlay, ThaiChessReady ready,
                    int64_t turnStartMs) {
    return ComposeHostMessage(TCHMsgId::LOAD_MATCH, loadNode, isStartPlay, static_cast<uint8_t>(ready),
                              turnStartMs);
}

ByteArray SvMoveChess(uint32_t chessId, int32_t x, int32_t y, int32_t remainingMs) {
    return ComposeHostMessage(TCHMsgId::SV_MOVE_CHESS, chessId, x, y, remainingMs);
}

// The encoded end data comes first, then the double and the int32; the reader continues from
// wherever decoding the end data leaves it.
ByteArray SvEndGame(const EndGameData& end, double pointChange, int32_t coinChange) {
    TeskByteList list = StartHostMessage(TCHMsgId::SV_END_GAME);
    list.WriteByteArray(end.ToByteData());
    list.Write(pointChange);
    list.Write(coinChange);
    return list.GetBytes();
}

ByteArray Answer(TCHMsgId id, uint8_t answer) {
    return ComposeHostMessage(id, answer);
}

ByteArray SvChatMsg(const std::string& name, const std::string& text) {
    return ComposeHostMessage(TCHMsgId::SV_CHAT_MSG, name, text);
}

ByteArray SvChatTurnOn(uint32_t id, bool isOn) {
    return ComposeHostMessage(TCHMsgId::SV_CHAT_TURN_ON, id, isOn);
}

ByteArray Id(TCHMsgId id, uint32_t chaId) {
    return ComposeHostMessage(id, chaId);
}

}  // namespace HostReplies
