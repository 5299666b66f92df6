/*
 * Carries out the friends requests of logged-in accounts and tells friends about presence. Handle
 * reads a payload and passes it to a handler, which checks the stored rows of both players and
 * lists the sides to change; Apply stores them, then answers and pushes. Relations are stored once
 * per direction: a friendship is two FriAccept rows, and a request is normally FriReqTo for its
 * sender and FriReqFrom for its receiver. Presence is worked out from the session, the room place
 * and the chosen status, and goes out only when it differs from the value in _shown.
 */
#include "server/master/social/FriendService.h"

#include "framework/encoding/TeskByteList.h"
#include "framework/util/TeskValidate.h"
#include "server/master/MasterService.h"
#include "server/master/protocol/MasterMessages.h"
#include "server/master/protocol/MasterRequests.h"
#include "server/master/social/SocialRequests.h"

namespace {

// The answers of TeskSelect on the wire.
constexpr uint8_t kYes = 1;
constexpr uint8_t kNo = 2;

JsonNode RelationNode(uint32_t otherId, const std::string& name, Relation relation, ActiveStatus status) {
    JsonNode node = JsonNode::object();
    node["id"] = otherId;
    node["name"] = name;
    node["relation"] = static_cast<int32_t>(relation);
    // Callers pass the presence whatever the relation is; it is dropped here so that a pending or
    // blocked entry does not reveal it.
    node["status"] = relation == Relation::FriAccept ? static_cast<int32_t>(status) : 0;
    return node;
}

// Requests in both directions use up the friend limit like accepted friends do, while blocks are
// counted apart. HandleRemove also relies on this test to leave the other player's block alone.
bool IsFriendOrPending(Relation relation) {
    return relation == Relation::FriReqTo || relation == Relation::FriReqFrom ||
           relation == Relation::FriAccept;
}

}  // namespace

FriendService::FriendService(MasterService& master) : _master(master) {}

FeatureReply FriendService::Handle(uint32_t accountId, TCMMsgId id, std::span<const uint8_t> fields) {
    switch (id) {
        case TCMMsgId::CHA_RELA_ADD_NAME_REQ: {
            auto req = SocialRequests::ReadAddByName(fields);
            if (!req) {
                // An add request has a result message, so a malformed one is also answered; the
                // other cases only report Malformed.
                AnswerAdd(accountId, "SID_ERROR");
                return FeatureReply::Malformed;
            }
            HandleAddByName(accountId, req->name, req->relation);
            return FeatureReply::Done;
        }
        case TCMMsgId::CHA_RELA_ADD_RESP: {
            auto req = SocialRequests::ReadAddAnswer(fields);
            if (!req) return FeatureReply::Malformed;
            HandleAnswer(accountId, req->select, req->requesterId);
            return FeatureReply::Done;
        }
        case TCMMsgId::CHA_RELA_REMOVE_REQ: {
            auto req = SocialRequests::ReadRemove(fields);
            if (!req) return FeatureReply::Malformed;
            HandleRemove(accountId, req->otherId, req->relation);
            return FeatureReply::Done;
        }
        case TCMMsgId::CL_ACTIVE_STATUS_UPDATE: {
            auto req = MasterRequests::ReadActiveStatus(fields);
            if (!req) return FeatureReply::Malformed;
            const auto status = static_cast<ActiveStatus>(req->status);
            // Other values, Offline among them, are ignored yet still count as Done: an account
            // goes offline by its session ending, not by a client's wish.
            if (status == ActiveStatus::Online || status == ActiveStatus::Busy ||
                status == ActiveStatus::InRoom) {
                // The choice is stored before the refresh because WorkOutPresence reads it from
                // the map.
                _chosen[accountId] = status;
                RefreshPresence(accountId);
            }
            return FeatureReply::Done;
        }
        default:
            return FeatureReply::NotMine;
    }
}

std::map<uint32_t, Relation> FriendService::Relations(uint32_t accountId) {
    std::map<uint32_t, Relation> relations;
    for (const RelationRow& row : _master.Store().ListRelations(accountId))
        relations[row.otherId] = static_cast<Relation>(row.relation);
    return relations;
}

Relation FriendService::RelationOf(uint32_t accountId, uint32_t otherId) {
    auto relations = Relations(accountId);
    auto found = relations.find(otherId);
    return found == relations.end() ? Relation::None : found->second;
}

bool FriendService::IsBlockedEitherWay(uint32_t a, uint32_t b) {
    // A block is stored only in the blocker's own list, so both directions are read.
    return RelationOf(a, b) == Relation::Block || RelationOf(b, a) == Relation::Block;
}

int32_t FriendService::CountPending(const std::map<uint32_t, Relation>& relations) const {
    int32_t count = 0;
    for (const auto& [id, relation] : relations) count += IsFriendOrPending(relation) ? 1 : 0;
    return count;
}

int32_t FriendService::CountBlocks(const std::map<uint32_t, Relation>& relations) const {
    int32_t count = 0;
    for (const auto& [id, relation] : relations) count += relation == Relation::Block ? 1 : 0;
    return count;
}

JsonNode FriendService::RelationList(uint32_t accountId) {
    JsonNode list = JsonNode::array();
    for (const RelationRow& row : _master.Store().ListRelations(accountId)) {
        const auto relation = static_cast<Relation>(row.relation);
        list.push_back(RelationNode(row.otherId, row.otherName, relation, Presence(row.otherId)));
    }
    return list;
}

// A null refusalSid means success and sends result 1 alone; otherwise result 2 is followed by the
// reason text.
void FriendService::AnswerAdd(uint32_t accountId, const char* refusalSid) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(TCMMsgId::CHA_RELA_ADD_RES));
    list.Write(static_cast<uint8_t>(refusalSid ? 2 : 1));
    if (refusalSid) list.Write(std::string(refusalSid));
    _master.SendToAccount(accountId, list.GetBytes());
}

bool FriendService::Apply(const std::vector<Side>& sides, uint32_t answerTo) {
    std::vector<RelationRow> rows;
    for (const Side& side : sides)
        rows.push_back(RelationRow{side.accountId, side.otherId, static_cast<int32_t>(side.relation), {}});
    if (!_master.Store().SetRelations(rows)) {
        _master.LogText(LogLevel::Error, "master: a relation change could not be stored");
        // answerTo is 0 when the change comes from an answer or a removal, which have no result
        // message.
        if (answerTo) AnswerAdd(answerTo, "SID_ERROR");
        return false;
    }
    if (answerTo) AnswerAdd(answerTo, nullptr);
    // A side set to None is pushed as well, so the client that lost a relation hears of it. The
    // asker has its result before this update.
    for (const Side& side : sides) {
        JsonNode node = RelationNode(side.otherId, _master.Store().AccountName(side.otherId), side.relation,
                                     Presence(side.otherId));
        _master.SendToAccount(side.accountId, MasterMessages::Json(TCMMsgId::CHA_RELA_UPDATE, node));
    }
    return true;
}

// Each path ends in one CHA_RELA_ADD_RES, sent by AnswerAdd for a refusal or by Apply for a
// change. The first refusal that applies decides the reason, so the order of the checks is visible
// to the client.
void FriendService::HandleAddByName(uint32_t accountId, const std::string& rawName, int32_t relationValue) {
    const auto asked = static_cast<Relation>(relationValue);
    const AccountRecord* self = _master.OnlineAccount(accountId);
    if (!self || self->name.empty()) return AnswerAdd(accountId, "SID_CANNOT_ADD");
    // Only a request or a block may be asked for. Without this a client could send FriAccept and
    // become a friend without the other's consent.
    if (asked != Relation::FriReqTo && asked != Relation::Block) return AnswerAdd(accountId, "SID_ERROR");
    const std::string name(TeskValidate::TrimWhiteSpace(rawName));
    // A name of nothing but white space skips the lookup and shares id 0 with a name that no
    // account has.
    const uint32_t otherId = name.empty() ? 0 : _master.Store().FindAccountByName(name);
    if (otherId == 0) return AnswerAdd(accountId, "SID_USER_NOT_FOUND");
    if (otherId == accountId) return AnswerAdd(accountId, "SID_CANNOT_ADD");

    auto mine = Relations(accountId);
    // The count test keeps operator[] from inserting an entry for a stranger into the map that the
    // limits below are counted from.
    const Relation current = mine.count(otherId) ? mine[otherId] : Relation::None;
    const Relation theirs = RelationOf(otherId, accountId);
    const int32_t limit = _master.Settings().maxFriends;

    if (asked == Relation::Block) {
        if (current == Relation::Block) return AnswerAdd(accountId, "SID_USER_BLOCKED");
        // Blocks are measured against the same limit but counted separately: with a limit of 50, a
        // player with 50 friends and 49 blocks can still add one block.
        if (CountBlocks(mine) >= limit) return AnswerAdd(accountId, "SID_FRIEND_LIST_FULL");
        std::vector<Side> sides{{accountId, otherId, Relation::Block}};
        // The other side loses what it had, except its own block.
        if (theirs != Relation::None && theirs != Relation::Block)
            sides.push_back({otherId, accountId, Relation::None});
        Apply(sides, accountId);
        return;
    }

    if (current == Relation::Block) return AnswerAdd(accountId, "SID_USER_BLOCKED");
    if (current == Relation::FriReqTo || current == Relation::FriAccept)
        return AnswerAdd(accountId, "SID_ALREADY_IN_FRIEND_LIST");
    // This stands before the limit checks because both rows already count as pending; turning them
    // into friends raises neither player's count.
    if (current == Relation::FriReqFrom && theirs == Relation::FriReqTo) {
        // Two requests crossed: both become friends.
        Apply({{accountId, otherId, Relation::FriAccept}, {otherId, accountId, Relation::FriAccept}},
              accountId);
        return;
    }
    if (CountPending(mine) >= limit) return AnswerAdd(accountId, "SID_FRIEND_LIST_FULL");
    // Only the sender's row is written, so the other player's Block row stays and no update goes
    // to them.
    if (theirs == Relation::Block) {
        // The block is not revealed: the request looks sent.
        Apply({{accountId, otherId, Relation::FriReqTo}}, accountId);
        return;
    }
    // The receiver must have room too, since the request takes a place in both lists.
    if (CountPending(Relations(otherId)) >= limit) return AnswerAdd(accountId, "SID_FRIEND_LIST_FULL");
    Apply({{accountId, otherId, Relation::FriReqTo}, {otherId, accountId, Relation::FriReqFrom}}, accountId);
}

void FriendService::HandleAnswer(uint32_t accountId, uint8_t select, uint32_t requesterId) {
    // Any other value is dropped without an answer. A valid answer shows its effect only through
    // the CHA_RELA_UPDATE that Apply pushes.
    if (select != kYes && select != kNo) return;
    // Only a request that is still pending from that player is answered.
    if (RelationOf(accountId, requesterId) != Relation::FriReqFrom) return;
    const Relation theirs = RelationOf(requesterId, accountId);
    const bool yes = select == kYes;
    if (yes && theirs != Relation::FriReqTo) {
        // The request's other half is gone (a block stored over it): only
        // this side's stale row goes.
        Apply({{accountId, requesterId, Relation::None}});
        return;
    }
    // Yes turns the FriReqFrom and FriReqTo pair into two FriAccept rows; no sets both to None.
    const Relation result = yes ? Relation::FriAccept : Relation::None;
    std::vector<Side> sides{{accountId, requesterId, result}};
    // On a refusal the other row may be something else, such as a block, and is then left as it
    // is.
    if (theirs == Relation::FriReqTo) sides.push_back({requesterId, accountId, result});
    Apply(sides);
}

void FriendService::HandleRemove(uint32_t accountId, uint32_t otherId, int32_t relationValue) {
    const auto named = static_cast<Relation>(relationValue);
    const Relation current = RelationOf(accountId, otherId);
    // The client must name the relation that is stored now. If it asks to withdraw a FriReqTo that
    // has meanwhile become FriAccept, nothing happens, and the new friendship is not ended by
    // mistake.
    if (current == Relation::None || current != named) return;
    std::vector<Side> sides{{accountId, otherId, Relation::None}};
    // Lifting a block concerns only the blocker's row. Ending a friendship or request also clears
    // the other side, unless that side holds a block or nothing.
    if (current != Relation::Block) {
        const Relation theirs = RelationOf(otherId, accountId);
        if (IsFriendOrPending(theirs)) sides.push_back({otherId, accountId, Relation::None});
    }
    Apply(sides);
}

ActiveStatus FriendService::Presence(uint32_t accountId) const {
    auto shown = _shown.find(accountId);
    return shown == _shown.end() ? ActiveStatus::Offline : shown->second;
}

// The order of the tests is the priority: a missing session wins over a room place, and a room
// place over the chosen status. A player who chose Busy shows InRoom while holding a place, and
// Busy again at the refresh after its release.
ActiveStatus FriendService::WorkOutPresence(uint32_t accountId) const {
    if (!_master.IsOnline(accountId)) return ActiveStatus::Offline;
    if (_master.HoldsRoomPlace(accountId)) return ActiveStatus::InRoom;
    auto chosen = _chosen.find(accountId);
    return chosen == _chosen.end() ? ActiveStatus::Online : chosen->second;
}

void FriendService::OnLogin(uint32_t accountId) {
    // Each session starts as Online, whatever was chosen in an earlier one.
    _chosen[accountId] = ActiveStatus::Online;
    RefreshPresence(accountId);
}

// The master must already count the account as not online when this runs, because WorkOutPresence
// asks it; otherwise the account would stay shown as present.
void FriendService::OnSessionEnded(uint32_t accountId) {
    _chosen.erase(accountId);
    RefreshPresence(accountId);
}

void FriendService::RefreshPresence(uint32_t accountId) {
    const ActiveStatus now = WorkOutPresence(accountId);
    // Callers may refresh as often as they like: an unchanged presence sends nothing.
    if (Presence(accountId) == now) return;
    if (now == ActiveStatus::Offline) {
        // Offline is kept as a missing entry, which Presence reads back as Offline, so the map
        // does not grow with accounts that have left.
        _shown.erase(accountId);
    } else {
        _shown[accountId] = now;
    }
    PushPresence(accountId, now);
}

void FriendService::PushPresence(uint32_t accountId, ActiveStatus status) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(TCMMsgId::SV_ACTIVE_STATUS_UPDATE));
    list.Write(accountId);
    list.Write(static_cast<uint8_t>(status));
    const ByteArray message = list.GetBytes();
    // Only friends hear it: a friendship is never stored beside a block.
    for (const RelationRow& row : _master.Store().ListRelations(accountId)) {
        if (static_cast<Relation>(row.relation) != Relation::FriAccept) continue;
        // The friend's own row is checked too, so a row left on one side only does not give the
        // presence away.
        if (RelationOf(row.otherId, accountId) != Relation::FriAccept) continue;
        _master.SendToAccount(row.otherId, message);
    }
}
