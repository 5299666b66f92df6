/*
 * Composes the byte messages that the lobby model sends to the master. Each one begins with its id
 * byte from Start, and the fields follow in the order of the Write calls. That order and the
 * argument types are the wire layout, so reordering calls or widening a parameter changes the
 * protocol.
 */
#include "home/lobby/LobbyMessages.h"

#include "data/common/TCMMsgId.h"
#include "framework/encoding/TeskByteList.h"

namespace {

// The cast keeps the id to one byte, whatever the enum's underlying type is.
TeskByteList Start(TCMMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

}  // namespace

ByteArray LobbyMessages::CreateMatchReq(const RequestRoomInfo& request) {
    TeskByteList list = Start(TCMMsgId::CREATE_MATCH_REQ);
    list.WriteByteArray(request.ToByteData());
    return list.GetBytes();
}

ByteArray LobbyMessages::CreateMatchCancel() {
    return Start(TCMMsgId::CREATE_MATCH_CANCEL).GetBytes();
}

ByteArray LobbyMessages::InvitePlayReq(uint32_t invitedId, const RequestRoomInfo& request) {
    TeskByteList list = Start(TCMMsgId::INVITE_PLAY_REQ);
    list.Write(invitedId);
    list.WriteByteArray(request.ToByteData());
    return list.GetBytes();
}

// The answer byte is 1 for yes and 2 for no, the same coding LobbyModel reads in incoming answers.
// A decline to inviter 7 is the id byte, 2 and 7, with nothing after.
ByteArray LobbyMessages::InvitePlayResp(bool isAccept, uint32_t inviterId, const RequestRoomInfo& request) {
    TeskByteList list = Start(TCMMsgId::INVITE_PLAY_RESP);
    list.Write(static_cast<uint8_t>(isAccept ? 1 : 2));
    list.Write(inviterId);
    if (isAccept) list.WriteByteArray(request.ToByteData());
    return list.GetBytes();
}

ByteArray LobbyMessages::InvitePlayCancel(uint32_t invitedId) {
    TeskByteList list = Start(TCMMsgId::INVITE_PLAY_CANCEL);
    list.Write(invitedId);
    return list.GetBytes();
}

ByteArray LobbyMessages::ChRoomListReq(int32_t channelId) {
    TeskByteList list = Start(TCMMsgId::CH_ROOM_LIST_REQ);
    list.Write(channelId);
    return list.GetBytes();
}

// The password is written last and also when it is empty, so the field is present for rooms
// without one too.
ByteArray LobbyMessages::ChRoomJoinReq(int32_t channelId, int64_t roomId, RoomChaType rchaType,
                                       const RequestRoomInfo& request, const std::string& password) {
    TeskByteList list = Start(TCMMsgId::CH_ROOM_JOIN_REQ);
    list.Write(channelId);
    list.Write(roomId);
    list.Write(static_cast<uint8_t>(rchaType));
    list.WriteByteArray(request.ToByteData());
    list.Write(password);
    return list.GetBytes();
}

ByteArray LobbyMessages::ChRoomReqPlayCancel(int64_t roomId) {
    TeskByteList list = Start(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL);
    list.Write(roomId);
    return list.GetBytes();
}

// Here the answer byte comes before the room id; it uses the same 1 and 2 as InvitePlayResp.
ByteArray LobbyMessages::ChRoomReqPlayResp(bool isAccept, int64_t roomId) {
    TeskByteList list = Start(TCMMsgId::CH_ROOM_REQ_PLAY_RESP);
    list.Write(static_cast<uint8_t>(isAccept ? 1 : 2));
    list.Write(roomId);
    return list.GetBytes();
}

ByteArray LobbyMessages::ChRoomInfoReq(uint32_t friendId) {
    TeskByteList list = Start(TCMMsgId::CH_ROOM_INFO_REQ);
    list.Write(friendId);
    return list.GetBytes();
}
