#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/player/PlayerEnums.h"
#include "framework/encoding/ByteArray.h"
#include "ui/popup/TeskSelect.h"

class RequestRoomInfo;
class TeskByte;

// The master messages of the friends panel, composed for
// ClientManager::SendMasterData, and the reader of the one answer it gets.
class FriendMessages {
public:
    static ByteArray RelationsReq();
    // CHA_RELA_ADD_NAME_REQ: the other player's name and the relation asked
    // for (FriReqTo or Block).
    static ByteArray AddByName(const std::string& name, Relation relation);
    // CHA_RELA_ADD_RESP: Yes accepts, No declines the request of `requesterId`.
    static ByteArray AnswerRequest(TeskSelect answer, uint32_t requesterId);
    // CHA_RELA_REMOVE_REQ: the relation being removed, as the client holds it.
    static ByteArray Remove(uint32_t otherId, Relation relation);
    // INVITE_PLAY_REQ to an online friend with the room the invitation makes.
    static ByteArray InvitePlay(uint32_t friendId, const RequestRoomInfo& request);
    // CH_ROOM_INFO_REQ: the room a friend is in.
    static ByteArray FriendRoomInfo(uint32_t friendId);

    // CHA_RELA_ADD_RES after its id byte: empty on success, otherwise the
    // string id of the reason ("SID_ERROR" when the reason is missing).
    struct AddResult {
        bool ok = false;
        std::string sid;
    };
    static AddResult ReadAddResult(TeskByte& reader);
};
