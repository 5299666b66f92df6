#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/common/TCHMsgId.h"

// One message a client sent to the host, read and bounded. Which fields are
// set depends on the id:
//   CONNECT_ROOM     roomId, playerId, text (the game token)
//   PLAYER_READY     value (ThaiChessReady)
//   CL_MOVE_CHESS    chessId, toX, toY (from the move's JSON; other members ignored)
//   CL_BOARD_COUNT / CL_PIECE_COUNT   limit, startNumber
//   CL_END_GAME      value (end), winSide
//   CL_CHAT_MSG      text (valid UTF-8, not yet checked against the chat rules)
//   CL_CHAT_TURN_ON  value (0 or 1)
//   DRAW_RESP / REMATCH_RESP   value (TeskSelect)
//   ROOM_CHA_KICK    playerId (the viewer)
//   PLAY_ERROR       value (PlayError), text (JSON)
//   REPORT           value (ReportType), text (the player's text), json
//   CL_ENDERROR      text (JSON)
//   MSG_RES          value (the acknowledged request, 5 = LOAD_MATCH)
// The rest carry no fields.
struct HostRequest {
    TCHMsgId id = TCHMsgId::NONE;
    int64_t roomId = 0;
    uint32_t playerId = 0;
    uint8_t value = 0;
    uint8_t winSide = 0;
    uint32_t chessId = 0;
    int32_t toX = -1;
    int32_t toY = -1;
    // CL_MOVE_CHESS whose JSON did not name a piece and a square: ignored
    // without counting as malformed (the host reads moves leniently).
    bool isMoveReadable = false;
    int32_t limit = 0;
    int32_t startNumber = 0;
    std::string text;
    std::string json;
};

enum class HostReadResult {
    Ok,
    // An id the host does not take from clients (ROOM_RESET, unknown, or one
    // only the host sends): dropped, not counted as malformed.
    Ignored,
    // Truncated, oversized, trailing bytes, a field out of range: dropped and
    // counted; three in a row close the connection.
    Malformed,
};

// Limits of the variable fields, in bytes.
struct HostRequestLimits {
    static constexpr size_t TOKEN_BYTES = 256;
    static constexpr size_t MOVE_JSON_BYTES = 4096;
    // 120 code points of at most 4 bytes each.
    static constexpr size_t CHAT_BYTES = 480;
    static constexpr size_t REPORT_TEXT_BYTES = 4096;
    static constexpr size_t REPORT_JSON_BYTES = 192 * 1024;
};

// Reads one payload (the id byte first). Never throws; on anything but Ok
// `out` holds no meaning.
HostReadResult ReadHostRequest(std::span<const uint8_t> payload, HostRequest& out);
