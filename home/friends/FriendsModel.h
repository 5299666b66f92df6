#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/player/ClientChaRelation.h"
#include "home/friends/FriendsTab.h"
#include "net/core/NetEvent.h"
#include "platform/engine/object/Subscription.h"

class ClientManager;
struct TeskNetPacket;

// The client's side of friends and presence, without any UI: the relations
// of the player record (kept current by the client manager from
// CHA_RELA_CONT, CHA_RELA_UPDATE and SV_ACTIVE_STATUS_UPDATE), the order in
// which each tab lists them, and the requests the panel sends. Every request
// is checked against the player's own relations before it goes out, so a
// stale row cannot send an answer, a removal or an invitation the relation
// does not allow.
class FriendsModel {
public:
    explicit FriendsModel(ClientManager& manager);
    FriendsModel(const FriendsModel&) = delete;
    FriendsModel& operator=(const FriendsModel&) = delete;

    // ---- What the tabs show ----
    // Whether the relation is listed on the tab.
    static bool BelongsTo(const ClientChaRelation& rela, FriendsTab tab);
    // Offline friends and sent requests go to the end of their tab.
    static bool IsPlacedLast(const ClientChaRelation& rela);
    // The tab's relations in display order: the dictionary's order, each
    // relation placed last moved behind the others.
    static std::vector<ClientChaRelation> TabRows(const ChaRelaDic& relations, FriendsTab tab);
    // The status text of a row: only friends have one.
    static std::string StatusSid(const ClientChaRelation& rela);
    // The relation text of a row: "SID_SENT" for a sent request.
    static std::string RelationSid(const ClientChaRelation& rela);
    // At least one request from another player waits (the lobby's badge).
    static bool HasWaitingRequest(const ChaRelaDic& relations);

    const ChaRelaDic& Relations() const;
    std::vector<ClientChaRelation> TabRows(FriendsTab tab) const { return TabRows(Relations(), tab); }
    bool HasWaitingRequest() const { return HasWaitingRequest(Relations()); }
    const ClientChaRelation* Find(uint32_t id) const;

    // ---- Requests ----
    // Asks the master for the whole list again.
    void RequestRelations();
    // A friend request (FriReqTo) or a block (Block) by name. The name is
    // trimmed; an empty name sends nothing and says nothing. The player's
    // own name and a name already related are refused here with an OK popup
    // titled "SID_FAIL"; the refusal's string id is returned ("" when sent).
    std::string RequestFriend(Relation rel, std::string_view name);
    // Accepts or declines a received request; false (nothing sent) unless
    // the player holds a request from that id.
    bool AnswerRequest(uint32_t requesterId, bool isAccept);
    // Removes a friend, a sent or received request or a block; false when
    // there is no relation with that id.
    bool Remove(uint32_t otherId);
    // Invites an online friend into a room, through the lobby's invitation
    // message; false unless the friend is online.
    bool InvitePlay(uint32_t friendId);
    // Asks for the room a friend plays in; false unless the friend is in a room.
    bool JoinFriendRoom(uint32_t friendId);

    // ---- Events (main thread) ----
    // One relation changed (a new relation, a new state or a new status).
    TeskVorn::Networking::NetEvent<const ClientChaRelation&> onRelationChanged;
    // The whole list was read again.
    TeskVorn::Networking::NetEvent<> onRelationsReloaded;

    static std::string Trim(std::string_view text);
    // Ordinal comparison without regard to the case of ASCII letters.
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

private:
    void OnMasterMsg(const TeskNetPacket& packet);

    ClientManager& _manager;
    platform::SubscriptionSet _subscriptions;
};
