/*
 * Builds client messages as an id byte followed by the fields in argument order, through
 * ComposeHostMessage. The C++ type of each argument selects how it is written, so changing a
 * parameter's type can change the bytes on the wire.
 */
#include "server/host/protocol/ClientMessages.h"

#include "framework/json/TeskJson.h"
#include "server/host/protocol/HostMessage.h"

namespace ClientMessages {

ByteArray Bare(TCHMsgId id) {
    return ComposeHostMessage(id);
}

ByteArray ConnectRoom(int64_t roomId, uint32_t playerId, const std::string& token) {
    return ComposeHostMessage(TCHMsgId::CONNECT_ROOM, roomId, playerId, token);
}

// Acknowledges LOAD_MATCH with the request's id alone; unlike the host's own MSG_RES, no result
// byte follows.
ByteArray LoadAck() {
    return ComposeHostMessage(TCHMsgId::MSG_RES, static_cast<uint8_t>(TCHMsgId::LOAD_MATCH));
}

ByteArray PlayerReady(ThaiChessReady ready) {
    return ComposeHostMessage(TCHMsgId::PLAYER_READY, static_cast<uint8_t>(ready));
}

// The move travels as one JSON string rather than as separate binary fields, and isPromote is sent
// as 0 for every move.
ByteArray Move(uint32_t chessId, int32_t toX, int32_t toY, int32_t fromX, int32_t fromY) {
    JsonNode node = JsonNode::object();
    node["chessId"] = chessId;
    node["isPromote"] = 0;
    node["toX"] = toX;
    node["toY"] = toY;
    node["fromX"] = fromX;
    node["fromY"] = fromY;
    return ComposeHostMessage(TCHMsgId::CL_MOVE_CHESS, TeskJson::ToText(node));
}

// The caller picks the message id; both numbers go out as int32, limit first.
ByteArray Count(TCHMsgId id, int32_t limit, int32_t startNumber) {
    return ComposeHostMessage(id, limit, startNumber);
}

ByteArray EndClaim(uint8_t end, uint8_t winSide) {
    return ComposeHostMessage(TCHMsgId::CL_END_GAME, end, winSide);
}

ByteArray Answer(TCHMsgId id, uint8_t answer) {
    return ComposeHostMessage(id, answer);
}

ByteArray Chat(const std::string& text) {
    return ComposeHostMessage(TCHMsgId::CL_CHAT_MSG, text);
}

ByteArray ChatTurnOn(bool isOn) {
    return ComposeHostMessage(TCHMsgId::CL_CHAT_TURN_ON, isOn);
}

ByteArray Kick(uint32_t viewerId) {
    return ComposeHostMessage(TCHMsgId::ROOM_CHA_KICK, viewerId);
}

ByteArray PlayError(uint8_t kind, const std::string& json) {
    return ComposeHostMessage(TCHMsgId::PLAY_ERROR, kind, json);
}

}  // namespace ClientMessages
