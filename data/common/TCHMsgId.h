#pragma once

#include <cstdint>
#include <string_view>

// Messages between a client and the host of its game room. Every message is
// the payload of one BYTE_DATA frame: the id byte, then the fields.
enum class TCHMsgId : uint8_t {
    NONE = 0,
    CONNECT_ROOM = 1,
    PLAYER_JOIN = 2,
    MATCH_READY = 3,
    CONNECT_MATCH = 4,
    LOAD_MATCH = 5,
    START_PLAY = 6,
    PLAYER_READY = 7,
    START_TURN = 8,
    CL_MOVE_CHESS = 9,
    SV_MOVE_CHESS = 10,
    CL_BOARD_COUNT = 11,
    SV_BOARD_COUNT = 12,
    CL_PIECE_COUNT = 13,
    SV_PIECE_COUNT = 14,
    CL_END_GAME = 15,
    SV_END_GAME = 16,
    CL_CHAT_MSG = 17,
    SV_CHAT_MSG = 18,
    SV_CHA_JOIN = 19,
    SV_CHA_LEAVE = 20,
    CL_CHA_LEAVE = 21,
    SV_WAIT_LEAVE = 22,
    CL_NO_WAIT_LEAVE = 23,
    SV_LEAVE_JOIN = 24,
    SV_REMATCH = 25,
    CL_RECONNECT = 26,
    CL_ENDERROR = 27,
    DRAW_REQ = 28,
    DRAW_RESP = 29,
    DRAW_CANCEL = 30,
    ADV_PYER_DRAW_REQ = 31,
    CONCEDE = 32,
    REMATCH_REQ = 33,
    REMATCH_RESP = 34,
    REMATCH_CANCEL = 35,
    ROOM_RESET = 36,
    MATCH_CANCEL = 37,
    ROOM_CHA_KICK = 38,
    ROOM_CHA_CONT = 39,
    SV_CHAT_TURN_ON = 40,
    CL_CHAT_TURN_ON = 41,
    SV_CHAT_REQ = 42,
    CL_CHAT_REQ = 43,
    PLAY_ERROR = 128,
    MSG_RES = 129,
    SYNC_TIME = 130,
    REPORT = 131,
};

// The enumerator's name ("CONNECT_ROOM"), "" for a value not in the list.
std::string_view TCHMsgIdName(TCHMsgId id);

// A player's readiness in a match, as PLAYER_READY and LOAD_MATCH carry it.
enum class ThaiChessReady : uint8_t { None = 0, Join = 1, StartPlay = 2, MoveChess = 3, End = 4 };

// What a client's PLAY_ERROR reports.
enum class PlayError : uint8_t {
    None = 0,
    NetMsg = 1,
    Move = 2,
    RollbackMove = 3,
    LoadMatch = 4,
    StartTurn = 5,
    BoardCount = 6,
    PieceCount = 7,
};
