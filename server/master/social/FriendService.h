#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "data/common/TCMMsgId.h"
#include "data/player/PlayerEnums.h"
#include "framework/json/TeskJson.h"
#include "server/store/StoreTypes.h"

class MasterService;
enum class FeatureReply;

// Friends and presence: relations stored per account with the request,
// accept, decline, block and remove rules and the list limit, and each
// logged-in account's presence pushed to its online friends (never to a
// requester or a blocked player).
//
// Runs on the master's strand like the service that owns it; every answer
// and push goes through the service. Both sides of a relation change are
// stored in one transaction before anything is pushed, so the two players
// never see different states.
class FriendService {
public:
    explicit FriendService(MasterService& master);

    // CHA_RELA_ADD_NAME_REQ, CHA_RELA_ADD_RESP, CHA_RELA_REMOVE_REQ and
    // CL_ACTIVE_STATUS_UPDATE of a logged-in account; NotMine for any other id.
    FeatureReply Handle(uint32_t accountId, TCMMsgId id, std::span<const uint8_t> fields);

    // CHA_RELA_CONT's list: {"id","name","relation","status"}, status only
    // for friends (their presence), else 0.
    JsonNode RelationList(uint32_t accountId);

    // A session began (presence Online, or InRoom while holding a place) or
    // ended (Offline); pushed to online friends.
    void OnLogin(uint32_t accountId);
    void OnSessionEnded(uint32_t accountId);
    // Works the presence out again (the lobby calls this when a room place
    // is taken or released) and pushes it when it changed.
    void RefreshPresence(uint32_t accountId);

    // How `otherId` stands to `accountId` (None when no relation).
    Relation RelationOf(uint32_t accountId, uint32_t otherId);
    // Whether either of the two has blocked the other.
    bool IsBlockedEitherWay(uint32_t a, uint32_t b);
    // Offline for an account without a session.
    ActiveStatus Presence(uint32_t accountId) const;

private:
    void HandleAddByName(uint32_t accountId, const std::string& name, int32_t relation);
    void HandleAnswer(uint32_t accountId, uint8_t select, uint32_t requesterId);
    void HandleRemove(uint32_t accountId, uint32_t otherId, int32_t relation);

    std::map<uint32_t, Relation> Relations(uint32_t accountId);
    int32_t CountPending(const std::map<uint32_t, Relation>& relations) const;
    int32_t CountBlocks(const std::map<uint32_t, Relation>& relations) const;

    // One side of a change: `otherId`'s new relation in `accountId`'s list.
    struct Side {
        uint32_t accountId;
        uint32_t otherId;
        Relation relation;
    };
    // Stores the sides in one transaction, then answers CHA_RELA_ADD_RES to
    // `answerTo` (when not 0) and pushes CHA_RELA_UPDATE to each side's
    // account; a failed write is answered with SID_ERROR and pushes nothing.
    bool Apply(const std::vector<Side>& sides, uint32_t answerTo = 0);
    void AnswerAdd(uint32_t accountId, const char* refusalSid);
    void PushPresence(uint32_t accountId, ActiveStatus status);
    ActiveStatus WorkOutPresence(uint32_t accountId) const;

    MasterService& _master;
    // The last value of CL_ACTIVE_STATUS_UPDATE (Online at login).
    std::map<uint32_t, ActiveStatus> _chosen;
    // The presence last pushed for each logged-in account.
    std::map<uint32_t, ActiveStatus> _shown;
};
