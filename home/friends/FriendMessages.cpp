#include "home/friends/FriendMessages.h"

#include <exception>

#include "data/common/TCMMsgId.h"
#include "data/player/RequestRoomInfo.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"

namespace {

TeskByteList Start(TCMMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

}  // namespace

ByteArray FriendMessages::RelationsReq() {
    return Start(TCMMsgId::CHA_RELA_REQ).GetBytes();
}

ByteArray FriendMessages::AddByName(const std::string& name, Relation relation) {
    TeskByteList list = Start(TCMMsgId::CHA_RELA_ADD_NAME_REQ);
    list.Write(name);
    list.Write(static_cast<int32_t>(relation));
    return list.GetBytes();
}

ByteArray FriendMessages::AnswerRequest(TeskSelect answer, uint32_t requesterId) {
    TeskByteList list = Start(TCMMsgId::CHA_RELA_ADD_RESP);
    list.Write(static_cast<uint8_t>(answer));
    list.Write(requesterId);
    return list.GetBytes();
}

ByteArray FriendMessages::Remove(uint32_t otherId, Relation relation) {
    TeskByteList list = Start(TCMMsgId::CHA_RELA_REMOVE_REQ);
    list.Write(otherId);
    list.Write(static_cast<int32_t>(relation));
    return list.GetBytes();
}

ByteArray FriendMessages::InvitePlay(uint32_t friendId, const RequestRoomInfo& request) {
    TeskByteList list = Start(TCMMsgId::INVITE_PLAY_REQ);
    list.Write(friendId);
    list.WriteByteArray(request.ToByteData());
    return list.GetBytes();
}

ByteArray FriendMessages::FriendRoomInfo(uint32_t friendId) {
    TeskByteList list = Start(TCMMsgId::CH_ROOM_INFO_REQ);
    list.Write(friendId);
    return list.GetBytes();
}

FriendMessages::AddResult FriendMessages::ReadAddResult(TeskByte& reader) {
    AddResult result;
    uint8_t code = 2;
    try {
        code = reader.ReadByte();
    } catch (const std::exception&) {
        code = 2;
    }
    result.ok = code <= 1;
    if (!result.ok) {
        // A failure without a readable reason still fails, with the general text.
        try {
            result.sid = reader.ReadUTF8String();
        } catch (const std::exception&) {
            result.sid.clear();
        }
        if (result.sid.rfind("SID_", 0) != 0) result.sid = "SID_ERROR";
    }
    return result;
}
