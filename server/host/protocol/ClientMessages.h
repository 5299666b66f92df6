#pragma once

#include <cstdint>
#include <string>

#include "data/common/TCHMsgId.h"
#include "framework/encoding/ByteArray.h"

// The messages a client sends to the host, composed as the game client
// composes them (the terminal client, the load generator and the tests).
namespace ClientMessages {

ByteArray Bare(TCHMsgId id);
ByteArray ConnectRoom(int64_t roomId, uint32_t playerId, const std::string& token);
ByteArray LoadAck();
ByteArray PlayerReady(ThaiChessReady ready);
// CL_MOVE_CHESS with the move's JSON {"chessId","isPromote","toX","toY","fromX","fromY"}.
ByteArray Move(uint32_t chessId, int32_t toX, int32_t toY, int32_t fromX = 0, int32_t fromY = 0);
ByteArray Count(TCHMsgId id, int32_t limit, int32_t startNumber);
ByteArray EndClaim(uint8_t end, uint8_t winSide);
ByteArray Answer(TCHMsgId id, uint8_t answer);
ByteArray Chat(const std::string& text);
ByteArray ChatTurnOn(bool isOn);
ByteArray Kick(uint32_t viewerId);
ByteArray PlayError(uint8_t kind, const std::string& json);

}  // namespace ClientMessages
