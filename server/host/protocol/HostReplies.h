#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/common/TCHMsgId.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/EndGameData.h"
#include "framework/encoding/ByteArray.h"
#include "framework/lang/TeskSid.h"

// The messages the host sends to its clients, composed byte for byte.
namespace HostReplies {

// The id alone (MATCH_READY, START_PLAY, SV_BOARD_COUNT, DRAW_CANCEL, ...).
ByteArray Bare(TCHMsgId id);
// MSG_RES: request, result 1, then the success data.
ByteArray ResultOk(TCHMsgId request, const ByteArray& successData = {});
// MSG_RES: request, result 2, the reason.
ByteArray ResultFail(TCHMsgId request, TeskSid sid);

ByteArray RoomChaCont(const std::vector<ClientRoomChaInfo>& members);
// SV_CHA_JOIN or PLAYER_JOIN.
ByteArray Member(TCHMsgId id, const ClientRoomChaInfo& member);
// SYNC_TIME, START_TURN, DRAW_REQ: one int64 of server time.
ByteArray Time(TCHMsgId id, int64_t serverMs);
ByteArray LoadMatch(const std::string& loadNode, bool isStartPlay, ThaiChessReady ready, int64_t turnStartMs);
ByteArray SvMoveChess(uint32_t chessId, int32_t x, int32_t y, int32_t remainingMs);
ByteArray SvEndGame(const EndGameData& end, double pointChange, int32_t coinChange);
// DRAW_RESP, REMATCH_RESP: the answer byte.
ByteArray Answer(TCHMsgId id, uint8_t answer);
ByteArray SvChatMsg(const std::string& name, const std::string& text);
ByteArray SvChatTurnOn(uint32_t id, bool isOn);
// SV_CHAT_REQ, SV_CHA_LEAVE, ROOM_CHA_KICK: one uint32 id.
ByteArray Id(TCHMsgId id, uint32_t chaId);

}  // namespace HostReplies
