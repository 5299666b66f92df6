/*
 * Sends client messages to a master over a player's connection and picks the replies out of what
 * that connection received. Join makes the Player, a sender such as CreateMatch writes the
 * request, and the result of Take on the connection goes to readers such as ResultOf or
 * ReadyJoins. Room requests end at a RecordingHost, where a test sets the result codes beforehand
 * and decides whether answers go out at once or wait for ReleaseHeld. The host's records pile up
 * over a whole test, so later checks see the earlier calls too.
 */
#pragma once

// The master driven in-process with players who have names, a host that
// records what the lobby asks of it, and readers for the friends and lobby
// messages the clients receive.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MasterHarness.h"
#include "data/player/ClientChaRelation.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "server/master/lobby/LobbyHost.h"
#include "server/master/lobby/LobbyService.h"
#include "server/master/social/FriendService.h"

namespace master_test {

// A host that records the lobby's calls. Answers go out at once with the
// configured code, or are held until the test releases them.
class RecordingHost : public LobbyHost {
public:
    // Holds its own copy of the member, so a test can look at it after the lobby's call has
    // returned.
    struct Join {
        int64_t roomId;
        RoomChaType type;
        RoomMember member;
    };
    void CreateRoom(const LobbyRoomCreate& room, Answer answer) override {
        // Recorded before replying, because without hold the answer runs inside this call.
        // Whatever it then asks of the host is recorded after this entry.
        created.push_back(room);
        Reply(std::move(answer), createSid);
    }
    void JoinMember(int64_t roomId, RoomChaType type, const RoomMember& member, Answer answer) override {
        joins.push_back({roomId, type, member});
        Reply(std::move(answer), joinSid);
    }
    // There is no answer to give here, so hold has no effect on leaving.
    void LeaveMember(int64_t roomId, uint32_t id, uint8_t reason) override {
        left.push_back({roomId, id, reason});
    }
    LobbyHostAddress Address() const override { return {"127.0.0.9", "::9", 7999}; }

    // Answers every held call, oldest first.
    void ReleaseHeld() {
        // The list is moved out first because an answer may lead to new host calls. While hold is
        // still set these append to _held, which would invalidate a loop running over it; this way
        // they wait for the next release.
        auto held = std::move(_held);
        _held.clear();
        for (auto& answer : held) answer();
    }

    // Both codes are read when a call arrives. Changing one later does not alter the answers
    // already held.
    int32_t createSid = 0;
    int32_t joinSid = 0;
    // Applies to calls made from now on. Clearing it does not send the held answers; that takes
    // ReleaseHeld.
    bool hold = false;
    std::vector<LobbyRoomCreate> created;
    std::vector<Join> joins;
    // Room id, player id and reason, in the order of LeaveMember's parameters.
    std::vector<std::tuple<int64_t, uint32_t, uint8_t>> left;

private:
    void Reply(Answer answer, int32_t sid) {
        if (hold) {
            // The code is captured by value along with the answer. std::function needs a copyable
            // target, so Answer has to be copyable.
            _held.push_back([answer = std::move(answer), sid] { answer(sid); });
        } else {
            answer(sid);
        }
    }
    std::vector<std::function<void()>> _held;
};

// One logged-in player.
struct Player {
    uint32_t id = 0;
    uint64_t conn = 0;
    std::string name;
};

// The rating defaults to Rate, which is a fixed term; a test that wants it open has to pass
// RatingType::None.
inline RequestRoomInfo Quick(int32_t channel, ThaiChessPlaySide side, int32_t minutes, int32_t limit = 0,
                             RatingType rating = RatingType::Rate) {
    RequestRoomInfo request;
    request._findInfo._channelId = channel;
    request._findInfo._playSide = side;
    request._findInfo._thinkTimeMinute = minutes;
    request._findInfo._limitDiffPoint = limit;
    request._findInfo._ratingType = rating;
    return request;
}

// Builds on Quick, so the find info is filled in as well: channel 0, side Player1 and the given
// minutes. The settings are what Quick leaves untouched.
inline RequestRoomInfo Private(const std::string& name, const std::string& pw, int32_t minutes = 5) {
    RequestRoomInfo request = Quick(0, ThaiChessPlaySide::Player1, minutes);
    RoomSettings settings;
    settings._roomName = name;
    settings._isPrivate = true;
    settings._isNoMatching = true;
    settings._pw = pw;
    request._settings = settings;
    return request;
}

// The result byte of a MSG_RES for `request`, and a reader after it.
struct MsgRes {
    uint8_t result = 0;
    // Starts on an empty array just so that MsgRes can be default-constructed; ResultOf replaces
    // it with the real reader.
    TeskByte rest{ByteArray{}};
};

class SocialHarness : public MasterHarness {
protected:
    SocialHarness() { Master().Lobby().SetHost(&host); }

    // A restart with other settings (the host is attached again).
    void Restart(MasterSettings settings) {
        // The same host object is attached to the new master, so its records, codes and held
        // answers from before the restart remain.
        Recreate(std::move(settings));
        Master().Lobby().SetHost(&host);
    }

    Player Join(const std::string& name) {
        Player player;
        player.name = name;
        player.id = NewAccount(name);
        player.conn = LoggedIn(player.id);
        return player;
    }

    void Tick() { Master().OnTick(); }
    // Time passes a second at a time (silent connections are the
    // transport's to drop, so the players stay connected).
    void AdvanceSec(int64_t seconds) {
        // Ticking after every step lets deadlines fall in their own tick: AdvanceSec(3) runs
        // OnTick after 1, 2 and 3 seconds, not once at the end.
        for (int64_t i = 0; i < seconds; ++i) {
            Advance(kSec);
            Tick();
        }
    }

    // --- friends
    void AddByName(const Player& from, const std::string& name, Relation relation) {
        // The relation travels as an int32, while SetStatus writes its status as one byte. Width
        // and order have to match what the master reads.
        Send(from.conn, Msg(TCMMsgId::CHA_RELA_ADD_NAME_REQ, [&](TeskByteList& l) {
                 l.Write(name);
                 l.Write(static_cast<int32_t>(relation));
             }));
    }
    void Answer(const Player& from, uint8_t select, uint32_t requester) {
        Send(from.conn, Msg(TCMMsgId::CHA_RELA_ADD_RESP, [&](TeskByteList& l) {
                 l.Write(select);
                 l.Write(requester);
             }));
    }
    void Remove(const Player& from, uint32_t other, Relation relation) {
        Send(from.conn, Msg(TCMMsgId::CHA_RELA_REMOVE_REQ, [&](TeskByteList& l) {
                 l.Write(other);
                 l.Write(static_cast<int32_t>(relation));
             }));
    }
    void SetStatus(const Player& from, ActiveStatus status) {
        Send(from.conn, Msg(TCMMsgId::CL_ACTIVE_STATUS_UPDATE,
                            [&](TeskByteList& l) { l.Write(static_cast<uint8_t>(status)); }));
    }
    // b accepts with select 1. The two Take calls at the end discard the messages of the exchange,
    // along with anything unread from before, so read earlier messages first.
    void MakeFriends(const Player& a, const Player& b) {
        AddByName(a, b.name, Relation::FriReqTo);
        Answer(b, 1, a.id);
        Take(a.conn);
        Take(b.conn);
    }

    // --- lobby
    void CreateMatch(const Player& from, const RequestRoomInfo& request) {
        Send(from.conn, Msg(TCMMsgId::CREATE_MATCH_REQ,
                            [&](TeskByteList& l) { l.WriteByteArray(request.ToByteData()); }));
    }
    // The request and the password are written even when they are left empty, so the message has
    // the same fields for each type of join.
    void JoinRoom(const Player& from, int64_t roomId, RoomChaType type, const std::string& pw,
                  const RequestRoomInfo& request = {}) {
        Send(from.conn, Msg(TCMMsgId::CH_ROOM_JOIN_REQ, [&](TeskByteList& l) {
                 l.Write(int32_t{1});
                 l.Write(roomId);
                 l.Write(static_cast<uint8_t>(type));
                 l.WriteByteArray(request.ToByteData());
                 l.Write(pw);
             }));
    }
    void PlayAnswer(const Player& owner, uint8_t select, int64_t roomId) {
        Send(owner.conn, Msg(TCMMsgId::CH_ROOM_REQ_PLAY_RESP, [&](TeskByteList& l) {
                 l.Write(select);
                 l.Write(roomId);
             }));
    }
    void Invite(const Player& from, const Player& to, const RequestRoomInfo& request) {
        Send(from.conn, Msg(TCMMsgId::INVITE_PLAY_REQ, [&](TeskByteList& l) {
                 l.Write(to.id);
                 l.WriteByteArray(request.ToByteData());
             }));
    }
    void InviteAnswer(const Player& from, uint8_t answer, uint32_t inviter,
                      const RequestRoomInfo& request = {}) {
        Send(from.conn, Msg(TCMMsgId::INVITE_PLAY_RESP, [&](TeskByteList& l) {
                 l.Write(answer);
                 l.Write(inviter);
                 // Only an acceptance carries a request. For other answers the message ends after
                 // the inviter's id and the request argument is ignored.
                 if (answer == 1) l.WriteByteArray(request.ToByteData());
             }));
    }
    // Takes everything waiting on the connection and keeps just the list, so other messages are
    // lost to later checks. A failed request fails the test but does not stop it, and gives an
    // empty list.
    std::vector<ClientRoomInfo> RoomList(const Player& from, int32_t channel) {
        Send(from.conn, IdMsg(TCMMsgId::CH_ROOM_LIST_REQ, static_cast<uint32_t>(channel)));
        auto res = ResultOf(Take(from.conn), TCMMsgId::CH_ROOM_LIST_REQ);
        std::vector<ClientRoomInfo> rooms;
        EXPECT_TRUE(res && res->result == 1);
        if (res && res->result == 1) ClientRoomInfo::ListFromByteData(res->rest, rooms);
        return rooms;
    }

    // --- reading what was sent
    static std::vector<Sent> Only(const std::vector<Sent>& sent, TCMMsgId id) {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.id == id) out.push_back(s);
        return out;
    }
    // A MSG_RES starts with the request's id in one byte, then the result byte. The first match
    // wins, so with two answers to the same request the later one is not seen. The returned reader
    // stands just behind the result.
    static std::optional<MsgRes> ResultOf(const std::vector<Sent>& sent, TCMMsgId request) {
        for (const Sent& s : sent) {
            if (s.id != TCMMsgId::MSG_RES) continue;
            TeskByte reader = s.Reader();
            if (reader.ReadByte() != static_cast<uint8_t>(request)) continue;
            MsgRes res;
            res.result = reader.ReadByte();
            res.rest = reader;
            return res;
        }
        return std::nullopt;
    }
    // The TeskSid of a failed MSG_RES, or -1.
    static int32_t FailSid(const std::vector<Sent>& sent, TCMMsgId request) {
        auto res = ResultOf(sent, request);
        // Results 0 and 1 carry no error code. -1 therefore means either "not failed" or "not
        // answered"; use ResultOf to tell them apart.
        if (!res || res->result < 2) return -1;
        return res->rest.ReadInt();
    }
    static std::vector<ClientChaRelation> RelationUpdates(const std::vector<Sent>& sent) {
        std::vector<ClientChaRelation> out;
        for (const Sent& s : Only(sent, TCMMsgId::CHA_RELA_UPDATE))
            out.push_back(ClientChaRelation::CreateFromJson(s.Json()));
        return out;
    }
    // (id, status) of every SV_ACTIVE_STATUS_UPDATE.
    static std::vector<std::pair<uint32_t, ActiveStatus>> StatusUpdates(const std::vector<Sent>& sent) {
        // Keeps arrival order and duplicates, so a test can also check how often a status was
        // sent.
        std::vector<std::pair<uint32_t, ActiveStatus>> out;
        for (const Sent& s : Only(sent, TCMMsgId::SV_ACTIVE_STATUS_UPDATE)) {
            TeskByte reader = s.Reader();
            const uint32_t id = reader.ReadUInt();
            out.push_back({id, static_cast<ActiveStatus>(reader.ReadByte())});
        }
        return out;
    }
    struct Ready {
        std::string ipv4, ipv6;
        int32_t port = 0;
        ClientRoomInfo room;
    };
    static std::vector<Ready> ReadyJoins(const std::vector<Sent>& sent) {
        std::vector<Ready> out;
        for (const Sent& s : Only(sent, TCMMsgId::ROOM_READY_JOIN)) {
            TeskByte reader = s.Reader();
            Ready ready;
            ready.ipv4 = reader.ReadUTF8String();
            ready.ipv6 = reader.ReadUTF8String();
            ready.port = reader.ReadInt();
            // The reader moves on with each read, so the room must come after both addresses and
            // the port. A room that cannot be read becomes a default one, which shows up in the
            // test's comparison.
            ready.room = ClientRoomInfo::CreateFromByteData(reader).value_or(ClientRoomInfo{});
            out.push_back(ready);
        }
        return out;
    }
    // The relation list CHA_RELA_REQ answers.
    std::vector<ClientChaRelation> ListOf(const Player& player) {
        Send(player.conn, Msg(TCMMsgId::CHA_RELA_REQ));
        auto sent = Only(Take(player.conn), TCMMsgId::CHA_RELA_CONT);
        std::vector<ClientChaRelation> out;
        // An empty result can mean no relations, but also no answer or more than one.
        if (sent.size() != 1) return out;
        for (const auto& node : sent[0].Json()) out.push_back(ClientChaRelation::CreateFromJson(node));
        return out;
    }

    RecordingHost host;

private:
};

// Builds an expected relation to compare with; the fields not set here keep their defaults.
inline ClientChaRelation Rela(uint32_t id, Relation relation, const std::string& name,
                              ActiveStatus status = ActiveStatus::None) {
    ClientChaRelation rela;
    rela._id = id;
    rela._relation = relation;
    rela._name = name;
    rela._status = status;
    return rela;
}

}  // namespace master_test
