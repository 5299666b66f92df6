#include "server/host/protocol/ClientMessages.h"

#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"

namespace ClientMessages {

namespace {

TeskByteList Start(TCHMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

}  // namespace

ByteArray Bare(TCHMsgId id) {
    return Start(id).GetBytes();
}

ByteArray ConnectRoom(int64_t roomId, uint32_t playerId, const std::string& token) {
    TeskByteList list = Start(TCHMsgId::CONNECT_ROOM);
    list.Write(roomId);
    list.Write(playerId);
    list.Write(token);
    return list.GetBytes();
}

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

ByteArray Move(uint32_t chessId, int32_t toX, int32_t toY, int32_t fromX, int32_t fromY) {
    JsonNode node = JsonNode::object();
    node["chessId"] = chessId;
    node["isPromote"] = 0;
    node["toX"] = toX;
    node["toY"] = toY;
    node["fromX"] = fromX;
    node["fromY"] = fromY;
    TeskByteList list = Start(TCHMsgId::CL_MOVE_CHESS);
    list.Write(TeskJson::ToText(node));
    return list.GetBytes();
}

ByteArray Count(TCHMsgId id, int32_t limit, int32_t startNumber) {
    TeskByteList list = Start(id);
    list.Write(limit);
    list.Write(startNumber);
    return list.GetBytes();
}

ByteArray EndClaim(uint8_t end, uint8_t winSide) {
    TeskByteList list = Start(TCHMsgId::CL_END_GAME);
    list.Write(end);
    list.Write(winSide);
    return list.GetBytes();
}

ByteArray Answer(TCHMsgId id, uint8_t answer) {
    TeskByteList list = Start(id);
    list.Write(answer);
    return list.GetBytes();
}

ByteArray Chat(const std::string& text) {
    TeskByteList list = Start(TCHMsgId::CL_CHAT_MSG);
    list.Write(text);
    return list.GetBytes();
}

ByteArray ChatTurnOn(bool isOn) {
    TeskByteList list = Start(TCHMsgId::CL_CHAT_TURN_ON);
    list.Write(isOn);
    return list.GetBytes();
}

ByteArray Kick(uint32_t viewerId) {
    TeskByteList list = Start(TCHMsgId::ROOM_CHA_KICK);
    list.Write(viewerId);
    return list.GetBytes();
}

ByteArray PlayError(uint8_t kind, const std::string& json) {
    TeskByteList list = Start(TCHMsgId::PLAY_ERROR);
    list.Write(kind);
    list.Write(json);
    return list.GetBytes();
}

}  // namespace ClientMessages
