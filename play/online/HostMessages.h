#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/common/TCHMsgId.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/EndGameData.h"
#include "framework/encoding/ByteArray.h"
#include "rules/ThaiChessEnums.h"

class TeskByte;

// A host message whose fields are present but cannot be right (an absent
// member record, a server time far from the local clock). A truncated
// message fails in the byte reader itself (TeskByteError).
class HostMessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The play scene's readers of what the host sends. Each reads the fields
// after the id byte from `reader` and throws on a malformed message; none
// reads past what the message holds.
namespace HostMessageReader {

struct MsgRes {
    TCHMsgId request = TCHMsgId::NONE;
    uint8_t result = 0;
    // Only for a failure (result 2 or more).
    int32_t sid = 0;
    // DRAW_REQ's success data: the offer's expiry and the next allowed offer.
    int64_t drawExpiryMs = 0;
    int64_t nextDrawMs = 0;
    bool IsOk() const { return result < 2; }
};

struct LoadMatch {
    std::string loadNodeText;
    bool isStartPlay = false;
    ThaiChessReady ready = ThaiChessReady::None;
    int64_t turnStartMs = 0;
};

struct MoveChess {
    uint32_t chessId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t thinkTimeMs = 0;
};

struct EndGame {
    EndGameData end;
    // Read only by a player; what arrived, not yet checked.
    double pointChange = 0.0;
    int32_t coinChange = 0;
};

struct ChatMsg {
    std::string name;
    std::string text;
};

struct ChatTurnOn {
    uint32_t chaId = 0;
    bool isOn = false;
};

MsgRes ReadMsgRes(TeskByte& reader);
LoadMatch ReadLoadMatch(TeskByte& reader);
MoveChess ReadMoveChess(TeskByte& reader);
// The point and coin change are read only when `isPlayer`.
EndGame ReadEndGame(TeskByte& reader, bool isPlayer);
// SYNC_TIME, START_TURN, DRAW_REQ: one int64 of server time.
int64_t ReadTime(TeskByte& reader);
// PLAYER_JOIN, SV_CHA_JOIN: one member record, which must be present.
ClientRoomChaInfo ReadMember(TeskByte& reader);
// ROOM_CHA_CONT: the count and the records (absent ones skipped).
std::vector<ClientRoomChaInfo> ReadMembers(TeskByte& reader);
// SV_CHA_LEAVE, ROOM_CHA_KICK, SV_CHAT_REQ: one uint32 id.
uint32_t ReadChaId(TeskByte& reader);
// DRAW_RESP, REMATCH_RESP: the answer byte.
uint8_t ReadAnswer(TeskByte& reader);
ChatMsg ReadChatMsg(TeskByte& reader);
ChatTurnOn ReadChatTurnOn(TeskByte& reader);

}  // namespace HostMessageReader

// What the play scene sends to the host, composed byte for byte.
namespace HostMessageWriter {

// The id alone (CONNECT_MATCH, SYNC_TIME, CL_RECONNECT, CONCEDE, ...).
ByteArray Bare(TCHMsgId id);
ByteArray ConnectRoom(int64_t roomId, uint32_t playerId, const std::string& gameToken);
// MSG_RES acknowledging LOAD_MATCH: the request byte alone.
ByteArray LoadAck();
ByteArray PlayerReady(ThaiChessReady ready);
ByteArray MoveChess(const std::string& moveJsonText);
ByteArray EndGame(ThaiChessEnd end, ThaiChessPlaySide winPlaySide);
ByteArray Count(TCHMsgId id, int32_t limit, int32_t startNumber);
ByteArray ChatTurnOn(bool isOn);
ByteArray ChatMsg(const std::string& text);
// ROOM_CHA_KICK: one uint32 id.
ByteArray ChaId(TCHMsgId id, uint32_t chaId);
ByteArray PlayError(::PlayError kind, const std::string& detailJsonText);
ByteArray EndError(const std::string& saveJsonText);

}  // namespace HostMessageWriter
