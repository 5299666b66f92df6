#pragma once

#include <cstdint>
#include <string>

#include "data/player/PlayerEnums.h"
#include "data/player/RequestRoomInfo.h"
#include "framework/encoding/ByteArray.h"

// The lobby's requests to the master, composed for sending.
class LobbyMessages {
public:
    static ByteArray CreateMatchReq(const RequestRoomInfo& request);
    static ByteArray CreateMatchCancel();
    static ByteArray InvitePlayReq(uint32_t invitedId, const RequestRoomInfo& request);
    // An acceptance carries the request; a decline does not.
    static ByteArray InvitePlayResp(bool isAccept, uint32_t inviterId, const RequestRoomInfo& request);
    static ByteArray InvitePlayCancel(uint32_t invitedId);
    static ByteArray ChRoomListReq(int32_t channelId);
    static ByteArray ChRoomJoinReq(int32_t channelId, int64_t roomId, RoomChaType rchaType,
                                   const RequestRoomInfo& request, const std::string& password);
    static ByteArray ChRoomReqPlayCancel(int64_t roomId);
    // The room owner's answer to a play request.
    static ByteArray ChRoomReqPlayResp(bool isAccept, int64_t roomId);
    static ByteArray ChRoomInfoReq(uint32_t friendId);
};
