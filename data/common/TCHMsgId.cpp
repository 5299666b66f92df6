/*
 * Turns a message id into the spelling of its enumerator, using one macro entry per id for both
 * the case label and the text. An id without an entry leaves the switch and yields the empty view.
 * The views point at string literals, so a caller may keep them for as long as it likes.
 */
#include "data/common/TCHMsgId.h"

std::string_view TCHMsgIdName(TCHMsgId id) {
    switch (id) {
// The # operator turns the argument into a literal, so label and text cannot drift apart:
// TCH_NAME(REPORT) returns "REPORT" for 131. A new enumerator needs its own entry here.
#define TCH_NAME(name)   \
    case TCHMsgId::name: \
        return #name;
        TCH_NAME(NONE)
        TCH_NAME(CONNECT_ROOM) TCH_NAME(PLAYER_JOIN) TCH_NAME(MATCH_READY) TCH_NAME(CONNECT_MATCH)
            TCH_NAME(LOAD_MATCH) TCH_NAME(START_PLAY) TCH_NAME(PLAYER_READY) TCH_NAME(START_TURN) TCH_NAME(
                CL_MOVE_CHESS) TCH_NAME(SV_MOVE_CHESS) TCH_NAME(CL_BOARD_COUNT) TCH_NAME(SV_BOARD_COUNT)
                TCH_NAME(CL_PIECE_COUNT) TCH_NAME(SV_PIECE_COUNT) TCH_NAME(CL_END_GAME) TCH_NAME(SV_END_GAME)
                    TCH_NAME(CL_CHAT_MSG) TCH_NAME(SV_CHAT_MSG) TCH_NAME(SV_CHA_JOIN) TCH_NAME(SV_CHA_LEAVE)
                        TCH_NAME(CL_CHA_LEAVE) TCH_NAME(SV_WAIT_LEAVE) TCH_NAME(CL_NO_WAIT_LEAVE)
                            TCH_NAME(SV_LEAVE_JOIN) TCH_NAME(SV_REMATCH) TCH_NAME(CL_RECONNECT)
                                TCH_NAME(CL_ENDERROR) TCH_NAME(DRAW_REQ) TCH_NAME(DRAW_RESP)
                                    TCH_NAME(DRAW_CANCEL) TCH_NAME(ADV_PYER_DRAW_REQ) TCH_NAME(CONCEDE)
                                        TCH_NAME(REMATCH_REQ) TCH_NAME(REMATCH_RESP) TCH_NAME(REMATCH_CANCEL)
                                            TCH_NAME(ROOM_RESET) TCH_NAME(MATCH_CANCEL)
                                                TCH_NAME(ROOM_CHA_KICK) TCH_NAME(ROOM_CHA_CONT)
                                                    TCH_NAME(SV_CHAT_TURN_ON) TCH_NAME(CL_CHAT_TURN_ON)
                                                        TCH_NAME(SV_CHAT_REQ) TCH_NAME(CL_CHAT_REQ)
                                                            TCH_NAME(PLAY_ERROR) TCH_NAME(MSG_RES)
                                                                TCH_NAME(SYNC_TIME) TCH_NAME(REPORT)
#undef TCH_NAME
    }
    // Reached by a byte cast to the enum that matches no enumerator, such as 44, which lies in the
    // gap between CL_CHAT_REQ (43) and PLAY_ERROR (128).
    return "";
}
