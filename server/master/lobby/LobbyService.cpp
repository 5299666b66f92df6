/*
 * Runs matchmaking and room membership: the quick-match queue, private rooms, join requests,
 * invitations and computer opponents. Handle decodes a message through LobbyRequests and passes it
 * to one handler; those that lead to a game go through OpenRoom for a new room or Admit for an
 * existing one. Both take places in _placeOf, ask _host, and finish or undo the change in a
 * callback. OnTick expires what nobody answered, and the room and member events at the end clear
 * the books. IsEngaged is the shared gate that keeps an account from starting a second activity.
 */
#include "server/master/lobby/LobbyService.h"

#include <algorithm>

#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskSid.h"
#include "framework/util/TeskDateTime.h"
#include "framework/util/TeskValidate.h"
#include "server/common/Crypto.h"
#include "server/master/MasterService.h"
#include "server/master/lobby/LobbyRequests.h"
#include "server/master/lobby/MatchRules.h"
#include "server/master/protocol/MasterMessages.h"
#include "server/master/social/FriendService.h"

namespace {

// The limit handed to MatchRules::CutName for room names, whether the player chose one or it falls
// back to the player's own name.
constexpr size_t kRoomNameCodePoints = 10;
// The one answer byte that counts as consent; 0, 2 and every other value take the decline path in
// both answer handlers.
constexpr uint8_t kYes = 1;
constexpr const char* kComputerName = "Computer";

int32_t Sid(TeskSid sid) {
    return static_cast<int32_t>(sid);
}

// MSG_RES(request) with a result byte and nothing after it.
ByteArray ResultOnly(TCMMsgId request, bool ok) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(TCMMsgId::MSG_RES));
    list.Write(static_cast<uint8_t>(request));
    // Failure is 2, not 0: a refused CREATE_MATCH_REQ is answered with MSG_RES, CREATE_MATCH_REQ,
    // 2. No error code follows, so the client learns no reason.
    list.Write(static_cast<uint8_t>(ok ? 1 : 2));
    return list.GetBytes();
}

ByteArray ByteMessage(TCMMsgId id, uint8_t value) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    list.Write(value);
    return list.GetBytes();
}

// Derives the opponent's side from one player's wish, so the two seats do not ask for the same
// one: Player1 gives Player2. None stays None.
ThaiChessPlaySide Complement(ThaiChessPlaySide side) {
    if (side == ThaiChessPlaySide::Player1) return ThaiChessPlaySide::Player2;
    if (side == ThaiChessPlaySide::Player2) return ThaiChessPlaySide::Player1;
    return ThaiChessPlaySide::None;
}

}  // namespace

// The callbacks handed to the host capture this, so the service must outlive every one still
// outstanding.
LobbyService::LobbyService(MasterService& master) : _master(master) {}

// Done means the fields were readable and the handler ran, not that the request succeeded;
// refusals reach the client as messages from the handler. NotMine sends nothing.
FeatureReply LobbyService::Handle(uint32_t accountId, TCMMsgId id, std::span<const uint8_t> fields) {
    // Each case passes its own failure message, because some requests are answered with a bare
    // result byte and others with an error code.
    auto malformed = [&](ByteArray answer) {
        _master.SendToAccount(accountId, std::move(answer));
        return FeatureReply::Malformed;
    };
    switch (id) {
        case TCMMsgId::CREATE_MATCH_REQ: {
            auto req = LobbyRequests::ReadCreateMatch(fields);
            if (!req) return malformed(ResultOnly(id, false));
            HandleCreateMatch(accountId, req->request);
            return FeatureReply::Done;
        }
        case TCMMsgId::CREATE_MATCH_CANCEL:
            HandleCancelMatch(accountId);
            return FeatureReply::Done;
        case TCMMsgId::CH_ROOM_LIST_REQ: {
            auto channel = LobbyRequests::ReadInt(fields);
            if (!channel) return malformed(MasterMessages::MsgResFail(id, Sid(TeskSid::Error)));
            HandleRoomList(accountId, *channel);
            return FeatureReply::Done;
        }
        case TCMMsgId::CH_ROOM_JOIN_REQ: {
            auto req = LobbyRequests::ReadJoin(fields);
            if (!req) return malformed(MasterMessages::MsgResFail(id, Sid(TeskSid::JoinRoomFail)));
            HandleJoin(accountId, req->channel, req->roomId, req->chaType, req->request, req->password);
            return FeatureReply::Done;
        }
        case TCMMsgId::CH_ROOM_REQ_PLAY_RESP: {
            auto req = LobbyRequests::ReadPlayAnswer(fields);
            if (!req) return malformed(MasterMessages::MsgResFail(id, Sid(TeskSid::Error)));
            HandlePlayAnswer(accountId, req->select, req->roomId);
            return FeatureReply::Done;
        }
        case TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL: {
            auto roomId = LobbyRequests::ReadLong(fields);
            // No answer goes out here, in line with HandlePlayCancel, which does not reply to the
            // joiner either.
            if (!roomId) return FeatureReply::Malformed;
            HandlePlayCancel(accountId, *roomId);
            return FeatureReply::Done;
        }
        case TCMMsgId::CH_ROOM_INFO_REQ: {
            auto friendId = LobbyRequests::ReadUInt(fields);
            if (!friendId) return malformed(ResultOnly(id, false));
            HandleRoomInfo(accountId, *friendId);
            return FeatureReply::Done;
        }
        case TCMMsgId::INVITE_PLAY_REQ: {
            auto req = LobbyRequests::ReadInvite(fields);
            if (!req) return malformed(MasterMessages::MsgResFail(id, Sid(TeskSid::InviteError)));
            HandleInvite(accountId, req->friendId, req->request);
            return FeatureReply::Done;
        }
        case TCMMsgId::INVITE_PLAY_RESP: {
            auto req = LobbyRequests::ReadInviteAnswer(fields);
            if (!req) return malformed(MasterMessages::MsgResFail(id, Sid(TeskSid::InviteError)));
            HandleInviteAnswer(accountId, req->answer, req->inviterId, req->request);
            return FeatureReply::Done;
        }
        case TCMMsgId::INVITE_PLAY_CANCEL: {
            auto friendId = LobbyRequests::ReadUInt(fields);
            if (!friendId) return malformed(ResultOnly(id, false));
            HandleInviteCancel(accountId, *friendId);
            return FeatureReply::Done;
        }
        default:
            return FeatureReply::NotMine;
    }
}

// --- Bookkeeping -------------------------------------------------------------

bool LobbyService::IsEngaged(uint32_t accountId) const {
    // Placed, queued, inviting and awaiting an owner's answer all count. _invitations is keyed by
    // inviter, so being invited does not: an invitee can still queue or join, which is why
    // HandleInviteAnswer asks again.
    if (HoldsPlace(accountId) || QueueIndex(accountId) || _invitations.count(accountId)) return true;
    for (const auto& [id, room] : _rooms) {
        if (room.pending && room.pending->joinerId == accountId) return true;
    }
    return false;
}

// The index holds only until _queue next changes, since an erase shifts later entries down. The
// first hit is enough because HandleCreateMatch refuses accounts that are already queued.
std::optional<size_t> LobbyService::QueueIndex(uint32_t accountId) const {
    for (size_t i = 0; i < _queue.size(); ++i) {
        if (_queue[i].accountId == accountId) return i;
    }
    return std::nullopt;
}

// An account that is not online counts as 0.0 points, so the matching rules still get a number.
double LobbyService::PointsOf(uint32_t accountId) const {
    const AccountRecord* account = _master.OnlineAccount(accountId);
    return account ? account->stats._point : 0.0;
}

void LobbyService::TakePlace(uint32_t accountId, int64_t roomId) {
    // The computer can sit in many rooms at once, so it gets no place; a single entry would be
    // overwritten by each new game.
    if (accountId == RoomMember::COMPUTER_ID) return;
    _placeOf[accountId] = roomId;
    _master.Friends().RefreshPresence(accountId);
}

// Gives up the place only if it is still in this room. A late report about room 7 for a player now
// placed in room 9 leaves the 9 alone, and a call for the computer or for a place already gone
// does nothing.
void LobbyService::ReleasePlace(uint32_t accountId, int64_t roomId) {
    auto place = _placeOf.find(accountId);
    if (place == _placeOf.end() || place->second != roomId) return;
    _placeOf.erase(place);
    _master.Friends().RefreshPresence(accountId);
}

// For an account that is not online only the id and type are filled. OpenRoom and Admit therefore
// keep a copy in seatInfo, taken when the player is seated.
ClientRoomChaInfo LobbyService::ChaInfoOf(uint32_t accountId) const {
    ClientRoomChaInfo info;
    info._id = accountId;
    info._type = RoomChaType::Player;
    if (accountId == RoomMember::COMPUTER_ID) {
        info._name = kComputerName;
        ChaStats stats;
        stats._point = 1000.0;
        info._stats = stats;
    } else if (const AccountRecord* account = _master.OnlineAccount(accountId)) {
        info._name = account->name;
        info._stats = account->stats;
    }
    return info;
}

// Builds what the host is told about a player; callers that settle the sides set wantedSide on the
// result. Without an online account the member carries just its id and game token.
RoomMember LobbyService::MemberOf(uint32_t accountId, const RequestRoomInfo& request) const {
    if (accountId == RoomMember::COMPUTER_ID) return RoomMember::Computer();
    RoomMember member;
    member.id = accountId;
    member.gameToken = _master.GameToken(accountId).value_or("");
    const AccountRecord* account = _master.OnlineAccount(accountId);
    if (!account) return member;
    member.name = account->name;
    member.stats = account->stats;
    member.matchCoinsLeft = account->matchCoinsLeft;
    const MasterCatalogue& catalogue = _master.Catalogue();
    const int64_t now = _master.NowTick();
    // Only model items the player may use: held with a valid unit, or given
    // by a free offer.
    for (uint32_t itemId : request._useItems) {
        // Unknown ids and other item types are dropped silently, so a bad entry costs the player
        // that item and not the match.
        auto item = ItemBase::Find(catalogue.items, itemId);
        if (!item || item->_type != ItemType::Model) continue;
        auto held = account->items.find(itemId);
        bool usable = held != account->items.end() && held->second._unit.CheckValid(now);
        // Looks for an offer without a price that contains the item. The usable flag ends the
        // search early, and an item held with a valid unit skips it altogether.
        for (const auto& [offerId, offer] : catalogue.shopItems) {
            if (usable) break;
            if (!offer || offer->_priceType != PriceType::None) continue;
            for (const ChaItem& given : offer->_obtain._chaItems) usable = usable || given.GetId() == itemId;
        }
        // Keeps the order of the request and drops repeats: usable ids 5, 7, 5 become 5, 7.
        if (usable &&
            std::find(member.useItems.begin(), member.useItems.end(), itemId) == member.useItems.end())
            member.useItems.push_back(itemId);
    }
    return member;
}

ClientRoomInfo LobbyService::InfoOf(const Room& room) const {
    ClientRoomInfo info;
    info._roomId = room.roomId;
    info._channelId = room.channel;
    info._channelRoomId = room.channelRoomId;
    info._roomName = room.name;
    info._isPrivate = room.isPrivate;
    info._thinkTimeMinute = room.thinkMinutes;
    info._isNoRate = room.isNoRate;
    info._isUsePass = !room.password.empty();
    // Follows the seats as they are now: when one of two players leaves, the size falls to 1 and
    // the flag clears.
    info._isMatch = room.seats.size() == 2;
    auto seat = [&](size_t index) -> std::optional<ClientRoomChaInfo> {
        if (index >= room.seats.size()) return std::nullopt;
        // Prefers the copy taken at seating, so a player whose account has gone offline still
        // shows with name and stats. With one seat taken, seat(1) gives nullopt.
        auto found = room.seatInfo.find(room.seats[index]);
        return found == room.seatInfo.end() ? ChaInfoOf(room.seats[index]) : found->second;
    };
    info._firstRchaInfo = seat(0);
    info._secRchaInfo = seat(1);
    return info;
}

// Presents a waiting request as a room, so the room list can show it beside real ones. The listId
// serves as the room id, which is how HandleJoin finds the entry again.
ClientRoomInfo LobbyService::InfoOfQueued(const Queued& entry) const {
    ClientRoomInfo info;
    const FindInfo& find = entry.request._findInfo;
    const MatchRules::Terms terms = MatchRules::Alone(find);
    info._roomId = entry.listId;
    info._channelId = find._channelId;
    info._channelRoomId = entry.channelRoomId;
    const ClientRoomChaInfo owner = ChaInfoOf(entry.accountId);
    // Missing settings and an empty name are treated alike: both fall back to the owner's name.
    const std::string wanted = entry.request._settings ? entry.request._settings->_roomName : "";
    info._roomName = MatchRules::CutName(wanted.empty() ? owner._name : wanted, kRoomNameCodePoints);
    info._thinkTimeMinute = find._thinkTimeMinute;
    info._isNoRate = terms.isNoRate;
    info._firstRchaInfo = owner;
    return info;
}

// Tells a player where the host is and which room to enter. OpenRoom and Admit call it after
// done(0), so the client gets the result of its request first.
void LobbyService::SendReady(uint32_t accountId, const Room& room) {
    if (accountId == RoomMember::COMPUTER_ID || !_host) return;
    const LobbyHostAddress address = _host->Address();
    TeskByteList list;
    list.Write(static_cast<uint8_t>(TCMMsgId::ROOM_READY_JOIN));
    list.Write(address.ipv4);
    list.Write(address.ipv6);
    list.Write(address.port);
    list.WriteByteArray(InfoOf(room).ToByteData());
    _master.SendToAccount(accountId, list.GetBytes());
}

// --- Rooms on the host -------------------------------------------------------

void LobbyService::OpenRoom(Room room, std::vector<RoomMember> members, std::function<void(int32_t)> done) {
    // Here done runs before OpenRoom returns, so callers must have their own state in order before
    // calling. Nothing is booked yet, so there is nothing to undo.
    if (!_host) {
        done(Sid(TeskSid::MatchingFail));
        return;
    }
    room.createdTick = _master.NowTick();
    // Zero means not yet numbered, as for private rooms. A room that grows out of a queue entry
    // brings that entry's numbers, so an id a client saw in the list still leads to the room.
    if (room.roomId == 0) room.roomId = NextRoomId();
    if (room.channelRoomId == 0) room.channelRoomId = NextChannelRoomId(room.channel);
    LobbyRoomCreate create;
    create.roomId = room.roomId;
    create.channel = room.channel;
    create.channelRoomId = room.channelRoomId;
    create.name = room.name;
    create.isPrivate = room.isPrivate;
    create.isNoRate = room.isNoRate;
    create.thinkMinutes = room.thinkMinutes;
    create.seats = std::move(members);
    for (uint32_t seat : room.seats) room.seatInfo[seat] = ChaInfoOf(seat);
    // The id and seats are copied out because room is moved into _rooms and both are needed after
    // that.
    const int64_t roomId = room.roomId;
    const std::vector<uint32_t> seats = room.seats;
    _rooms[roomId] = std::move(room);
    // Places are booked before the host answers, and the callback gives them back if it refuses.
    for (uint32_t seat : seats) TakePlace(seat, roomId);
    // A sid of 0 means success. The callback keeps the id and not a reference, since the room may
    // be destroyed while the host works; OnRoomDestroyed has then released the seats already.
    _host->CreateRoom(create, [this, roomId, done](int32_t sid) {
        auto found = _rooms.find(roomId);
        if (found == _rooms.end()) {
            done(Sid(TeskSid::MatchEnd));
            return;
        }
        if (sid != 0) {
            // Copied because the erase destroys the room that owns this list.
            const std::vector<uint32_t> seats = found->second.seats;
            _rooms.erase(found);
            for (uint32_t seat : seats) ReleasePlace(seat, roomId);
            done(sid);
            return;
        }
        // From here on the room can be listed, joined and looked up by friends.
        found->second.isReady = true;
        done(0);
        for (uint32_t seat : found->second.seats) SendReady(seat, found->second);
    });
}

void LobbyService::Admit(int64_t roomId, uint32_t accountId, RoomChaType type, const RequestRoomInfo& request,
                         std::function<void(int32_t)> done) {
    if (!_host) {
        done(Sid(TeskSid::MatchEnd));
        return;
    }
    const RoomMember member = MemberOf(accountId, request);
    // Only the place is taken ahead of the host's answer. Seats and viewers change after it
    // agrees, so a member who was refused never shows in the room.
    TakePlace(accountId, roomId);
    _host->JoinMember(roomId, type, member, [this, roomId, accountId, type, done](int32_t sid) {
        auto found = _rooms.find(roomId);
        if (found == _rooms.end() || sid != 0) {
            // Needed for a vanished room too: OnRoomDestroyed releases seats and viewers, and this
            // account was in neither yet. A success that comes too late is reported as MatchEnd.
            ReleasePlace(accountId, roomId);
            done(sid != 0 ? sid : Sid(TeskSid::MatchEnd));
            return;
        }
        Room& room = found->second;
        if (type == RoomChaType::Player) {
            room.seats.push_back(accountId);
            room.seatInfo[accountId] = ChaInfoOf(accountId);
        } else {
            room.viewers.insert(accountId);
        }
        done(0);
        SendReady(accountId, room);
    });
}

// --- Quick match and private rooms ------------------------------------------

void LobbyService::HandleCreateMatch(uint32_t accountId, const RequestRoomInfo& request) {
    // Opens a private room at once or puts the request in the queue. A nameless or engaged account
    // is refused, which also keeps anyone from queueing twice.
    const AccountRecord* account = _master.OnlineAccount(accountId);
    if (!account || account->name.empty() || IsEngaged(accountId)) {
        _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, false));
        return;
    }
    const FindInfo& find = request._findInfo;
    // Channel 0 is accepted and stands for no fixed channel. With 5 channels, 0 to 5 pass and 6 is
    // refused.
    if (find._channelId < 0 || find._channelId > _master.Settings().channels || find._thinkTimeMinute < 0) {
        _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, false));
        return;
    }
    if (request._settings && request._settings->_isPrivate) {
        const RoomSettings& settings = *request._settings;
        if (!TeskValidate::ValidateRoomPassword(settings._pw)) {
            _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, false));
            return;
        }
        const MatchRules::Terms terms = MatchRules::Alone(find);
        Room room;
        room.channel = terms.channel;
        room.name = MatchRules::CutName(settings._roomName.empty() ? account->name : settings._roomName,
                                        kRoomNameCodePoints);
        room.isPrivate = true;
        room.isNoRate = terms.isNoRate;
        room.thinkMinutes = terms.thinkMinutes;
        room.password = settings._pw;
        room.ownerFind = find;
        // Seat 0 acts as the owner: join requests are sent to it, and HandlePlayAnswer takes
        // answers from no other seat.
        room.seats = {accountId};
        RoomMember owner = MemberOf(accountId, request);
        owner.wantedSide = find._playSide;
        // The answer waits for the host, unlike the queue path below, which answers at once.
        OpenRoom(std::move(room), {owner}, [this, accountId](int32_t sid) {
            _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, sid == 0));
        });
        return;
    }
    Queued entry;
    entry.accountId = accountId;
    entry.request = request;
    entry.sinceTick = _master.NowTick();
    // Numbers are reserved now so that the entry can be listed and joined like a room. A room made
    // with this player as owner keeps both.
    entry.listId = NextRoomId();
    // A request without a fixed channel draws its number from channel 1.
    entry.channelRoomId = NextChannelRoomId(find._channelId != 0 ? find._channelId : 1);
    _queue.push_back(std::move(entry));
    // This OK means queued, not paired. It goes out before TryPair, so a failure to make the room
    // cannot overtake it.
    _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, true));
    TryPair(_queue.size() - 1);
}

void LobbyService::HandleCancelMatch(uint32_t accountId) {
    auto index = QueueIndex(accountId);
    if (index) _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(*index));
    // Already paired (or never queued): the room that was made stands.
    _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CREATE_MATCH_CANCEL, index.has_value()));
}

// Compares the entry at index with the others from the front. New entries are added at the back,
// so the first match is the one that has waited longest, and that player becomes the owner.
bool LobbyService::TryPair(size_t index) {
    const Queued& newcomer = _queue[index];
    for (size_t i = 0; i < _queue.size(); ++i) {
        if (i == index) continue;
        const Queued& waiting = _queue[i];
        const MatchRules::Seeker a{waiting.request._findInfo, PointsOf(waiting.accountId)};
        const MatchRules::Seeker b{newcomer.request._findInfo, PointsOf(newcomer.accountId)};
        if (!MatchRules::Compatible(a, b)) continue;
        // A block in either direction rules out this candidate only; the search goes on with the
        // next.
        if (_master.Friends().IsBlockedEitherWay(waiting.accountId, newcomer.accountId)) continue;

        // waiting and newcomer refer into _queue and would dangle after the erases, so both are
        // copied first.
        const Queued first = waiting;
        const Queued second = newcomer;
        // The higher index goes first. With 1 and 4, erasing 4 leaves 1 in place, while erasing 1
        // first would move the entry at 4 down to 3.
        _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(std::max(i, index)));
        _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(std::min(i, index)));
        const MatchRules::Terms terms = MatchRules::Agree(first.request._findInfo, second.request._findInfo);
        Room room;
        room.roomId = first.listId;
        room.channel = terms.channel;
        room.channelRoomId = first.channelRoomId;
        const std::string wanted = first.request._settings ? first.request._settings->_roomName : "";
        room.name = MatchRules::CutName(wanted.empty() ? ChaInfoOf(first.accountId)._name : wanted,
                                        kRoomNameCodePoints);
        room.isNoRate = terms.isNoRate;
        room.thinkMinutes = terms.thinkMinutes;
        room.ownerFind = first.request._findInfo;
        room.seats = {first.accountId, second.accountId};
        RoomMember one = MemberOf(first.accountId, first.request);
        one.wantedSide = terms.sideA;
        RoomMember two = MemberOf(second.accountId, second.request);
        two.wantedSide = terms.sideB;
        const uint32_t firstId = first.accountId;
        const uint32_t secondId = second.accountId;
        // Both players already hold their OK for queueing, so success needs no further result and
        // OpenRoom sends the room itself. After a failure neither is put back in the queue, so
        // each must ask again.
        OpenRoom(std::move(room), {one, two}, [this, firstId, secondId](int32_t sid) {
            if (sid == 0) return;
            _master.SendToAccount(firstId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, false));
            _master.SendToAccount(secondId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, false));
        });
        return true;
    }
    return false;
}

void LobbyService::HandleRoomList(uint32_t accountId, int32_t channel) {
    // Channels count from 1 here. The 0 of a match request is a wish, not a channel that can be
    // listed.
    if (channel < 1 || channel > _master.Settings().channels) {
        _master.SendToAccount(accountId,
                              MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_LIST_REQ, Sid(TeskSid::Error)));
        return;
    }
    struct Listed {
        int64_t tick;
        int64_t id;
        ClientRoomInfo info;
    };
    std::vector<Listed> listed;
    for (const auto& [id, room] : _rooms) {
        if (!room.isReady || room.channel != channel || room.seats.empty()) continue;
        // Public rooms open with two seats, so a single one means somebody has left, and the room
        // is hidden. A private room with one seat is waiting for a joiner and is shown.
        if (room.seats.size() == 1 && !room.isPrivate) continue;
        listed.push_back({room.createdTick, id, InfoOf(room)});
    }
    for (const Queued& entry : _queue) {
        const int32_t wanted = entry.request._findInfo._channelId;
        // A request without a fixed channel appears in every channel's list, so its info is given
        // the channel being viewed.
        if (wanted != 0 && wanted != channel) continue;
        ClientRoomInfo info = InfoOfQueued(entry);
        info._channelId = channel;
        listed.push_back({entry.sinceTick, entry.listId, std::move(info)});
    }
    // Newest first, with the higher id winning a tie: ticks 50, 90, 90 with ids 3, 4, 8 come out
    // as 8, 4, 3. Trimming must follow the sort so that the oldest entries are the ones dropped.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return a.tick != b.tick ? a.tick > b.tick : a.id > b.id;
    });
    // A negative setting counts as 0 and gives an empty list; cast directly, it would become a
    // huge size_t.
    const size_t limit = static_cast<size_t>(std::max(0, _master.Settings().roomListMax));
    if (listed.size() > limit) listed.resize(limit);
    std::vector<ClientRoomInfo> infos;
    for (Listed& entry : listed) infos.push_back(std::move(entry.info));
    TeskByteList list;
    list.Write(static_cast<uint8_t>(TCMMsgId::MSG_RES));
    list.Write(static_cast<uint8_t>(TCMMsgId::CH_ROOM_LIST_REQ));
    list.Write(static_cast<uint8_t>(1));
    list.WriteByteArray(ClientRoomInfo::ListToByteData(infos));
    _master.SendToAccount(accountId, list.GetBytes());
}

// --- Joining rooms -------------------------------------------------------------

void LobbyService::HandleJoin(uint32_t accountId, int32_t /*channel*/, int64_t roomId, uint8_t chaType,
                              const RequestRoomInfo& request, const std::string& password) {
    // Three kinds of join end up here: pairing with a queue entry, watching a room, and asking a
    // room's owner for the free seat. The checks run in order, and the first that fails picks the
    // error the client sees.
    auto fail = [&](TeskSid sid) {
        _master.SendToAccount(accountId, MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_JOIN_REQ, Sid(sid)));
    };
    const AccountRecord* account = _master.OnlineAccount(accountId);
    if (!account || account->name.empty() || IsEngaged(accountId)) return fail(TeskSid::JoinRoomFail);
    // The byte comes straight from the client, so after the cast anything but the two known types
    // is refused.
    const auto type = static_cast<RoomChaType>(chaType);
    if (type != RoomChaType::Player && type != RoomChaType::Viewer) return fail(TeskSid::Error);

    // A waiting quick-match request from the list: paired at once.
    for (size_t i = 0; i < _queue.size(); ++i) {
        if (_queue[i].listId != roomId) continue;
        // A queue entry has no game to watch yet, so a viewer is turned away.
        if (type != RoomChaType::Player) return fail(TeskSid::JoinRoomFail);
        // Copied because the entry is erased before its data goes into the room.
        const Queued waiting = _queue[i];
        if (_master.Friends().IsBlockedEitherWay(waiting.accountId, accountId))
            return fail(TeskSid::RoomProhibit);
        const MatchRules::Seeker a{waiting.request._findInfo, PointsOf(waiting.accountId)};
        const MatchRules::Seeker b{request._findInfo, PointsOf(accountId)};
        if (!MatchRules::Compatible(a, b)) return fail(TeskSid::RoomCondNotMet);
        _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(i));
        const MatchRules::Terms terms = MatchRules::Agree(waiting.request._findInfo, request._findInfo);
        Room room;
        room.roomId = waiting.listId;
        room.channel = terms.channel;
        room.channelRoomId = waiting.channelRoomId;
        room.name = InfoOfQueued(waiting)._roomName;
        room.isNoRate = terms.isNoRate;
        room.thinkMinutes = terms.thinkMinutes;
        room.ownerFind = waiting.request._findInfo;
        room.seats = {waiting.accountId, accountId};
        RoomMember one = MemberOf(waiting.accountId, waiting.request);
        one.wantedSide = terms.sideA;
        RoomMember two = MemberOf(accountId, request);
        two.wantedSide = terms.sideB;
        const uint32_t waitingId = waiting.accountId;
        // The players made different requests, so each hears of a failure under its own: the
        // waiting one as CREATE_MATCH_REQ, the joiner as CH_ROOM_JOIN_REQ.
        OpenRoom(std::move(room), {one, two}, [this, waitingId, accountId](int32_t sid) {
            if (sid == 0) {
                _master.SendToAccount(accountId, MasterMessages::MsgResOk(TCMMsgId::CH_ROOM_JOIN_REQ));
                return;
            }
            _master.SendToAccount(waitingId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, false));
            _master.SendToAccount(accountId, MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_JOIN_REQ, sid));
        });
        return;
    }

    auto found = _rooms.find(roomId);
    // A room the host has not confirmed, or one whose seats are all empty, is reported as ended.
    if (found == _rooms.end() || !found->second.isReady || found->second.seats.empty())
        return fail(TeskSid::MatchEnd);
    Room& room = found->second;
    // One block between the caller and any seated player is enough to refuse, for viewers as well
    // as players.
    for (uint32_t seat : room.seats) {
        if (seat != RoomMember::COMPUTER_ID && _master.Friends().IsBlockedEitherWay(seat, accountId))
            return fail(TeskSid::RoomProhibit);
    }
    // Viewers need the password too. A room without one skips the check and ignores whatever was
    // sent.
    if (!room.password.empty() && !ServerCrypto::ConstantTimeEquals(password, room.password))
        return fail(TeskSid::PwWrong);

    if (type == RoomChaType::Viewer) {
        if (room.kicked.count(accountId)) return fail(TeskSid::RoomProhibit);
        // Viewers need no consent from the owner, just room: with a limit of 5 and 5 already
        // watching, the next is refused.
        if (static_cast<int32_t>(room.viewers.size()) >= _master.Settings().maxViewers)
            return fail(TeskSid::RoomFull);
        Admit(roomId, accountId, RoomChaType::Viewer, request, [this, accountId](int32_t sid) {
            _master.SendToAccount(accountId,
                                  sid == 0 ? MasterMessages::MsgResOk(TCMMsgId::CH_ROOM_JOIN_REQ)
                                           : MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_JOIN_REQ, sid));
        });
        return;
    }
    // Nothing here removes an account from declined, so an owner's refusal holds for as long as
    // the room exists.
    if (room.declined.count(accountId)) return fail(TeskSid::RoomProhibit);
    if (room.seats.size() >= 2) return fail(TeskSid::RoomFull);
    // One request can be open per room. This also covers a joiner who was accepted but is not in
    // seats yet, so two players cannot be let in for one seat.
    if (room.pending) return fail(TeskSid::JoinRoomFail);
    if (!MatchRules::WithinLimit(room.ownerFind, PointsOf(room.seats[0]), PointsOf(accountId)))
        return fail(TeskSid::RoomCondNotMet);

    Room::Pending pending;
    pending.joinerId = accountId;
    pending.request = request;
    // The product is worked out in 64 bits: a setting of 30 puts the expiry 30 times
    // TicksPerSecond after the present tick.
    pending.expiresTick =
        _master.NowTick() + int64_t{_master.Settings().playRequestSec} * TeskDateTime::TicksPerSecond;
    room.pending = std::move(pending);
    // This OK means the owner is being asked. The owner's yes or no reaches the joiner later as
    // CH_ROOM_REQ_PLAY_RESP.
    _master.SendToAccount(accountId, MasterMessages::MsgResOk(TCMMsgId::CH_ROOM_JOIN_REQ));
    TeskByteList ask;
    ask.Write(static_cast<uint8_t>(TCMMsgId::CH_ROOM_REQ_PLAY_REQ));
    ask.WriteByteArray(ChaInfoOf(accountId).ToByteData());
    _master.SendToAccount(room.seats[0], ask.GetBytes());
}

void LobbyService::HandlePlayAnswer(uint32_t ownerId, uint8_t select, int64_t roomId) {
    auto fail = [&](TeskSid sid) {
        _master.SendToAccount(ownerId, MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_REQ_PLAY_RESP, Sid(sid)));
    };
    auto found = _rooms.find(roomId);
    if (found == _rooms.end()) return fail(TeskSid::MatchEnd);
    Room& room = found->second;
    if (room.seats.empty() || room.seats[0] != ownerId) return fail(TeskSid::Error);
    // A request that is gone, for example cancelled or expired, gives PyerCancel. One already
    // accepted gives Error, so a repeated yes cannot admit the joiner twice.
    if (!room.pending || room.pending->isAccepted)
        return fail(room.pending ? TeskSid::Error : TeskSid::PyerCancel);
    const uint32_t joinerId = room.pending->joinerId;
    if (select != kYes) {
        // Clearing the request lets another player ask. The joiner's id was read out above because
        // the reset destroys it.
        room.pending.reset();
        room.declined.insert(joinerId);
        _master.SendToAccount(joinerId, ByteMessage(TCMMsgId::CH_ROOM_REQ_PLAY_RESP, 2));
        return;
    }
    // Set before Admit: from now on HandlePlayCancel, OnSessionEnded and OnTick leave the request
    // alone, and the callback below clears it.
    room.pending->isAccepted = true;
    const RequestRoomInfo request = room.pending->request;
    Admit(roomId, joinerId, RoomChaType::Player, request, [this, roomId, ownerId, joinerId](int32_t sid) {
        // Looked up afresh, since the room may have gone while the host was working.
        auto again = _rooms.find(roomId);
        if (again != _rooms.end()) again->second.pending.reset();
        if (sid == 0) {
            _master.SendToAccount(joinerId, ByteMessage(TCMMsgId::CH_ROOM_REQ_PLAY_RESP, 1));
            return;
        }
        _master.SendToAccount(joinerId, MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_REQ_PLAY_REQ, sid));
        _master.SendToAccount(ownerId, MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_REQ_PLAY_RESP, sid));
    });
}

void LobbyService::HandlePlayCancel(uint32_t joinerId, int64_t roomId) {
    // A cancel that matches no open request, such as one arriving after the expiry, is dropped
    // without an answer.
    auto found = _rooms.find(roomId);
    if (found == _rooms.end()) return;
    Room& room = found->second;
    // Once the owner accepted, the join goes on: a cancel that crosses the
    // acceptance changes nothing.
    if (!room.pending || room.pending->joinerId != joinerId || room.pending->isAccepted) return;
    room.pending.reset();
    _master.SendToAccount(room.seats[0], MasterMessages::Empty(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL));
}

// Ends an open request from the room's side and passes the reason on in sid. It does nothing when
// none is open, so the caller need not check.
void LobbyService::FailPending(Room& room, int32_t sid) {
    if (!room.pending) return;
    const uint32_t joinerId = room.pending->joinerId;
    room.pending.reset();
    _master.SendToAccount(joinerId, MasterMessages::MsgResFail(TCMMsgId::CH_ROOM_REQ_PLAY_REQ, sid));
}

// Tells a player which room a friend is in. No accepted friendship, no place and a room that is
// not ready all lead to the same failure at the bottom, so the answer does not say which it was.
void LobbyService::HandleRoomInfo(uint32_t accountId, uint32_t friendId) {
    if (_master.Friends().RelationOf(accountId, friendId) == Relation::FriAccept) {
        auto place = _placeOf.find(friendId);
        if (place != _placeOf.end()) {
            auto room = _rooms.find(place->second);
            if (room != _rooms.end() && room->second.isReady) {
                TeskByteList list;
                list.Write(static_cast<uint8_t>(TCMMsgId::MSG_RES));
                list.Write(static_cast<uint8_t>(TCMMsgId::CH_ROOM_INFO_REQ));
                list.Write(static_cast<uint8_t>(1));
                list.WriteByteArray(InfoOf(room->second).ToByteData());
                _master.SendToAccount(accountId, list.GetBytes());
                return;
            }
        }
    }
    _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CH_ROOM_INFO_REQ, false));
}

// --- Invitations ---------------------------------------------------------------

void LobbyService::HandleInvite(uint32_t accountId, uint32_t friendId, const RequestRoomInfo& request) {
    auto fail = [&](TeskSid sid) {
        _master.SendToAccount(accountId, MasterMessages::MsgResFail(TCMMsgId::INVITE_PLAY_REQ, Sid(sid)));
    };
    const AccountRecord* account = _master.OnlineAccount(accountId);
    if (!account || account->name.empty() || IsEngaged(accountId)) return fail(TeskSid::InviteError);
    // Friendship must be accepted in both directions, and inviting oneself is refused.
    if (friendId == accountId || _master.Friends().RelationOf(accountId, friendId) != Relation::FriAccept ||
        _master.Friends().RelationOf(friendId, accountId) != Relation::FriAccept)
        return fail(TeskSid::InviteError);
    // Checked now because HandleInviteAnswer later copies this password into the room without
    // looking at it again.
    if (request._settings && !TeskValidate::ValidateRoomPassword(request._settings->_pw))
        return fail(TeskSid::InviteError);
    const ActiveStatus presence = _master.Friends().Presence(friendId);
    if (presence == ActiveStatus::Offline) return fail(TeskSid::InviteOffline);
    // IsEngaged adds the states kept in this class, such as waiting in the queue or having sent an
    // invitation.
    if (presence != ActiveStatus::Online || IsEngaged(friendId)) return fail(TeskSid::InviteBusy);
    // IsEngaged does not see received invitations, so they are searched here; an invitee has at
    // most one open at a time.
    for (const auto& [inviter, invitation] : _invitations) {
        if (invitation.inviteeId == friendId) return fail(TeskSid::InviteBusy);
    }

    Invitation invitation;
    invitation.inviterId = accountId;
    invitation.inviteeId = friendId;
    invitation.request = request;
    invitation.expiresTick =
        _master.NowTick() + int64_t{_master.Settings().inviteSec} * TeskDateTime::TicksPerSecond;
    // The inviter's id is the key, so each account has one sent invitation. The engaged check
    // above means no earlier one is overwritten.
    _invitations[accountId] = std::move(invitation);
    _master.SendToAccount(accountId, MasterMessages::MsgResOk(TCMMsgId::INVITE_PLAY_REQ));
    TeskByteList ask;
    ask.Write(static_cast<uint8_t>(TCMMsgId::INVITE_PLAY_REQ));
    ask.Write(accountId);
    ask.Write(account->name);
    _master.SendToAccount(friendId, ask.GetBytes());
}

void LobbyService::HandleInviteAnswer(uint32_t accountId, uint8_t answer, uint32_t inviterId,
                                      const RequestRoomInfo& request) {
    auto found = _invitations.find(inviterId);
    // The answer must come from the account that was invited. One that arrives after a cancel or
    // the expiry ends here as well.
    if (found == _invitations.end() || found->second.inviteeId != accountId) {
        _master.SendToAccount(
            accountId, MasterMessages::MsgResFail(TCMMsgId::INVITE_PLAY_RESP, Sid(TeskSid::InviteError)));
        return;
    }
    // Copied and then erased before the answer is looked at, so the first answer uses the
    // invitation up, whichever it is.
    const Invitation invitation = found->second;
    _invitations.erase(found);
    if (answer != kYes) {
        _master.SendToAccount(accountId, MasterMessages::MsgResOk(TCMMsgId::INVITE_PLAY_RESP));
        _master.SendToAccount(inviterId, ByteMessage(TCMMsgId::INVITE_PLAY_RESP, 2));
        return;
    }
    // The invitee may have queued or joined a room since being invited. To the inviter this looks
    // like an ordinary decline.
    if (IsEngaged(accountId)) {
        _master.SendToAccount(
            accountId, MasterMessages::MsgResFail(TCMMsgId::INVITE_PLAY_RESP, Sid(TeskSid::InviteError)));
        _master.SendToAccount(inviterId, ByteMessage(TCMMsgId::INVITE_PLAY_RESP, 2));
        return;
    }
    // Both hear of the acceptance before the room exists; if making it fails, the callback sends
    // each of them a second message.
    _master.SendToAccount(accountId, MasterMessages::MsgResOk(TCMMsgId::INVITE_PLAY_RESP));
    _master.SendToAccount(inviterId, ByteMessage(TCMMsgId::INVITE_PLAY_RESP, 1));

    // A private room with the inviter's settings and each player's own items.
    const FindInfo& find = invitation.request._findInfo;
    const MatchRules::Terms terms = MatchRules::Alone(find);
    const std::string wanted = invitation.request._settings ? invitation.request._settings->_roomName : "";
    Room room;
    room.channel = terms.channel;
    room.name =
        MatchRules::CutName(wanted.empty() ? ChaInfoOf(inviterId)._name : wanted, kRoomNameCodePoints);
    room.isPrivate = true;
    room.isNoRate = terms.isNoRate;
    room.thinkMinutes = terms.thinkMinutes;
    room.password = invitation.request._settings ? invitation.request._settings->_pw : "";
    room.ownerFind = find;
    room.seats = {inviterId, accountId};
    RoomMember one = MemberOf(inviterId, invitation.request);
    // The inviter's wish decides both sides: if it is Player1, the invitee gets Player2. The
    // invitee's own request supplies only the items.
    one.wantedSide = find._playSide;
    RoomMember two = MemberOf(accountId, request);
    two.wantedSide = Complement(find._playSide);
    OpenRoom(std::move(room), {one, two}, [this, inviterId, accountId](int32_t sid) {
        if (sid == 0) return;
        _master.SendToAccount(inviterId, MasterMessages::MsgResFail(TCMMsgId::INVITE_PLAY_REQ, sid));
        _master.SendToAccount(accountId, MasterMessages::MsgResFail(TCMMsgId::INVITE_PLAY_RESP, sid));
    });
}

void LobbyService::HandleInviteCancel(uint32_t accountId, uint32_t friendId) {
    // The friend's id must match, so a late cancel meant for one friend does not withdraw a newer
    // invitation to another. The caller gets an OK even when nothing matched.
    auto found = _invitations.find(accountId);
    if (found != _invitations.end() && found->second.inviteeId == friendId) {
        _invitations.erase(found);
        _master.SendToAccount(friendId, MasterMessages::Empty(TCMMsgId::INVITE_PLAY_CANCEL));
    }
    _master.SendToAccount(accountId, MasterMessages::MsgResOk(TCMMsgId::INVITE_PLAY_CANCEL));
}

// --- Sessions, time and the host's reports ---------------------------------------

void LobbyService::OnSessionEnded(uint32_t accountId) {
    // Withdraws what the account had open: its queue entry, invitations sent and received, and
    // unanswered join requests. Seats and viewer places stay booked, as those are cleared in
    // OnMemberExit and OnRoomDestroyed.
    if (auto index = QueueIndex(accountId))
        _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(*index));
    if (auto sent = _invitations.find(accountId); sent != _invitations.end()) {
        const uint32_t invitee = sent->second.inviteeId;
        _invitations.erase(sent);
        _master.SendToAccount(invitee, MasterMessages::Empty(TCMMsgId::INVITE_PLAY_CANCEL));
    }
    for (auto it = _invitations.begin(); it != _invitations.end();) {
        if (it->second.inviteeId == accountId) {
            // Read before the erase, which destroys the key. The erase returns the next entry, so
            // the loop steps on by hand only when nothing was removed.
            const uint32_t inviter = it->first;
            it = _invitations.erase(it);
            _master.SendToAccount(
                inviter, MasterMessages::MsgResFail(TCMMsgId::INVITE_PLAY_REQ, Sid(TeskSid::InviteOffline)));
        } else {
            ++it;
        }
    }
    for (auto& [id, room] : _rooms) {
        // An accepted join is left to Admit's callback, which settles it once the host answers.
        if (room.pending && room.pending->joinerId == accountId && !room.pending->isAccepted) {
            room.pending.reset();
            _master.SendToAccount(room.seats[0], MasterMessages::Empty(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL));
        }
    }
}

// Expires invitations and join requests, then gives queue entries that have waited long enough a
// computer opponent. Expiry includes the exact tick: an expiresTick of 500 ends when now is 500.
void LobbyService::OnTick() {
    const int64_t now = _master.NowTick();
    const int64_t second = TeskDateTime::TicksPerSecond;
    for (auto it = _invitations.begin(); it != _invitations.end();) {
        if (now >= it->second.expiresTick) {
            const uint32_t inviter = it->first;
            const uint32_t invitee = it->second.inviteeId;
            it = _invitations.erase(it);
            _master.SendToAccount(invitee, MasterMessages::Empty(TCMMsgId::INVITE_PLAY_CANCEL));
            // The inviter gets the same byte 2 as for a decline, so the two cannot be told apart.
            _master.SendToAccount(inviter, ByteMessage(TCMMsgId::INVITE_PLAY_RESP, 2));
        } else {
            ++it;
        }
    }
    for (auto& [id, room] : _rooms) {
        if (room.pending && !room.pending->isAccepted && now >= room.pending->expiresTick) {
            const uint32_t joiner = room.pending->joinerId;
            // Unlike a refusal, an expiry does not put the joiner in declined, so the same player
            // may ask again.
            room.pending.reset();
            _master.SendToAccount(joiner, MasterMessages::Empty(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL));
            _master.SendToAccount(room.seats[0], MasterMessages::Empty(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL));
        }
    }
    // This return skips the computer opponents only; timed work that should run regardless belongs
    // above it.
    if (_master.Settings().computerOpponents == 0) return;
    const int64_t wait = int64_t{_master.Settings().computerAfterSec} * second;
    while (true) {
        // Searched afresh on each pass because the erase invalidates iterators into _queue. With a
        // wait of 20 seconds, an entry 25 seconds old is taken and one 10 seconds old stays.
        auto due = std::find_if(_queue.begin(), _queue.end(),
                                [&](const Queued& entry) { return now - entry.sinceTick >= wait; });
        if (due == _queue.end()) break;
        const Queued entry = *due;
        _queue.erase(due);
        const MatchRules::Terms terms = MatchRules::Alone(entry.request._findInfo);
        Room room;
        room.roomId = entry.listId;
        room.channel = terms.channel;
        room.channelRoomId = entry.channelRoomId;
        room.name = InfoOfQueued(entry)._roomName;
        // Set whatever the player asked for, so a room with the computer is marked as not rated.
        room.isNoRate = true;
        room.thinkMinutes = terms.thinkMinutes;
        room.ownerFind = entry.request._findInfo;
        room.seats = {entry.accountId, RoomMember::COMPUTER_ID};
        RoomMember human = MemberOf(entry.accountId, entry.request);
        human.wantedSide = terms.sideA;
        // The request can be empty because MemberOf returns before reading it for COMPUTER_ID.
        RoomMember computer = MemberOf(RoomMember::COMPUTER_ID, {});
        computer.wantedSide = Complement(terms.sideA);
        const uint32_t accountId = entry.accountId;
        OpenRoom(std::move(room), {human, computer}, [this, accountId](int32_t sid) {
            if (sid != 0) _master.SendToAccount(accountId, ResultOnly(TCMMsgId::CREATE_MATCH_REQ, false));
        });
    }
}

void LobbyService::RemoveFromRoom(uint32_t accountId, uint8_t reason) {
    auto place = _placeOf.find(accountId);
    if (place == _placeOf.end() || !_host) return;
    // This only asks the host. The seat and place stay booked until OnMemberExit or
    // OnRoomDestroyed clears them.
    _host->LeaveMember(place->second, accountId, reason);
}

void LobbyService::OnRoomDestroyed(int64_t roomId) {
    auto found = _rooms.find(roomId);
    if (found == _rooms.end()) return;
    // Moved out and erased first, so nothing called below can still find the room. A joiner the
    // host is still working on is in neither list; Admit's callback gives that place back.
    Room room = std::move(found->second);
    _rooms.erase(found);
    FailPending(room, Sid(TeskSid::MatchEnd));
    for (uint32_t seat : room.seats) ReleasePlace(seat, roomId);
    for (uint32_t viewer : room.viewers) ReleasePlace(viewer, roomId);
}

void LobbyService::OnMemberExit(int64_t roomId, uint32_t accountId) {
    auto found = _rooms.find(roomId);
    if (found != _rooms.end()) {
        Room& room = found->second;
        // Later seats move up: if seat 0 leaves, the other member takes its index, while ownerFind
        // keeps the first owner's terms.
        room.seats.erase(std::remove(room.seats.begin(), room.seats.end(), accountId), room.seats.end());
        room.seatInfo.erase(accountId);
        room.viewers.erase(accountId);
    }
    // Outside the test so that the place is freed even when the room is already gone. A room left
    // without seats stays in _rooms until OnRoomDestroyed.
    ReleasePlace(accountId, roomId);
}

void LobbyService::OnViewerKicked(int64_t roomId, uint32_t viewerId) {
    auto found = _rooms.find(roomId);
    // HandleJoin checks this set for viewers only, so a kicked viewer may still ask for a seat.
    // The viewer's exit itself is booked in OnMemberExit.
    if (found != _rooms.end()) found->second.kicked.insert(viewerId);
}

// Unlike the list players get, this one includes rooms that are not ready and is not cut to a
// limit. A password shows up as a 0 or 1 flag, not as text.
JsonNode LobbyService::AdminRooms() const {
    JsonNode rooms = JsonNode::array();
    for (const auto& [id, room] : _rooms) {
        JsonNode node = JsonNode::object();
        node["roomId"] = id;
        node["channel"] = room.channel;
        node["channelRoomId"] = room.channelRoomId;
        node["name"] = room.name;
        node["isPrivate"] = room.isPrivate ? 1 : 0;
        node["isNoRate"] = room.isNoRate ? 1 : 0;
        node["thinkTimeMinute"] = room.thinkMinutes;
        node["isUsePass"] = room.password.empty() ? 0 : 1;
        node["isMatch"] = room.seats.size() == 2 ? 1 : 0;
        node["isReady"] = room.isReady ? 1 : 0;
        node["seats"] = room.seats;
        node["viewers"] = std::vector<uint32_t>(room.viewers.begin(), room.viewers.end());
        // 0 stands for no open request; an accepted one still shows until the host has answered.
        node["pendingJoiner"] = room.pending ? room.pending->joinerId : 0;
        rooms.push_back(std::move(node));
    }
    JsonNode queue = JsonNode::array();
    for (const Queued& entry : _queue) {
        JsonNode node = JsonNode::object();
        node["accountId"] = entry.accountId;
        node["listId"] = entry.listId;
        // The channel as requested, so 0 appears for a player who named none.
        node["channel"] = entry.request._findInfo._channelId;
        node["sinceTick"] = entry.sinceTick;
        queue.push_back(std::move(node));
    }
    JsonNode out = JsonNode::object();
    out["rooms"] = std::move(rooms);
    out["queue"] = std::move(queue);
    out["invitations"] = _invitations.size();
    return out;
}
