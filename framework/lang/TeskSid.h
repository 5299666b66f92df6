#pragma once

#include <cstdint>

// Numeric string ids that the servers send in results and errors. TeskLang
// translates each to the text of its "SID_..." string id.
enum class TeskSid : int32_t {
    None = 0,
    Ok = 1,
    Error = 2,
    Yes = 3,
    No = 4,
    Accept = 5,
    Decline = 6,
    Cancel = 7,
    NameInv = 128,
    NameTooLong = 129,
    NameUsed = 130,
    LoginFail = 131,
    LoginTooFast = 132,
    LoginAlready = 133,
    LoginBanned = 134,
    MatchingFail = 135,
    MatchStarted = 136,
    MatchEnd = 137,
    JoinRoomFail = 138,
    RoomFull = 139,
    RoomProhibit = 140,
    RoomCondNotMet = 141,
    PyerJoin = 142,
    PyerHasLeft = 143,
    PyerCancel = 144,
    PyerDecline = 145,
    CoinNotEnough = 146,
    InviteError = 147,
    InviteBusy = 148,
    InviteDecline = 149,
    InviteOffline = 150,
    WordNotAllow = 151,
    PwWrong = 152,
};
