// The friends and lobby messages on any input. Three logged-in players (two
// of them friends) and a host that answers with a code taken from the input,
// at once or later; the input is cut into steps of (player, message id,
// length, payload) with the clock moving on between them, so expiries, the
// computer opponent and late host answers are reached too. Every reader is
// also run on every payload. Nothing may throw out of the service, and
// afterwards the lobby must still work: two fresh players are paired and
// both are sent to the host.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "MasterFuzzSetup.h"
#include "server/master/account/AccountRules.h"
#include "server/master/lobby/LobbyHost.h"
#include "server/master/lobby/LobbyRequests.h"
#include "server/master/lobby/LobbyService.h"
#include "server/master/social/FriendService.h"
#include "server/master/social/SocialRequests.h"

using namespace masterfuzz;

[[noreturn]] void masterfuzz::Fail(const char* what) {
    std::fprintf(stderr, "lobby fuzz: %s\n", what);
    std::abort();
}

namespace {

// Answers with `code` (0: accepted), at once or when released.
class Host : public LobbyHost {
public:
    void CreateRoom(const LobbyRoomCreate&, Answer answer) override { Reply(std::move(answer)); }
    void JoinMember(int64_t, RoomChaType, const RoomMember&, Answer answer) override {
        Reply(std::move(answer));
    }
    void LeaveMember(int64_t, uint32_t, uint8_t) override {}
    LobbyHostAddress Address() const override { return {"127.0.0.1", "", 7531}; }
    void Release() {
        auto held = std::move(_held);
        _held.clear();
        for (auto& answer : held) answer();
    }
    int32_t code = 0;
    bool hold = false;

private:
    void Reply(Answer answer) {
        if (hold) {
            _held.push_back([answer = std::move(answer), code = code] { answer(code); });
        } else {
            answer(code);
        }
    }
    std::vector<std::function<void()>> _held;
};

const TCMMsgId kIds[] = {
    TCMMsgId::CHA_RELA_ADD_NAME_REQ,
    TCMMsgId::CHA_RELA_ADD_RESP,
    TCMMsgId::CHA_RELA_REMOVE_REQ,
    TCMMsgId::CL_ACTIVE_STATUS_UPDATE,
    TCMMsgId::CHA_RELA_REQ,
    TCMMsgId::CREATE_MATCH_REQ,
    TCMMsgId::CREATE_MATCH_CANCEL,
    TCMMsgId::CH_ROOM_LIST_REQ,
    TCMMsgId::CH_ROOM_JOIN_REQ,
    TCMMsgId::CH_ROOM_REQ_PLAY_RESP,
    TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL,
    TCMMsgId::CH_ROOM_INFO_REQ,
    TCMMsgId::INVITE_PLAY_REQ,
    TCMMsgId::INVITE_PLAY_RESP,
    TCMMsgId::INVITE_PLAY_CANCEL,
    TCMMsgId::LOGOUT_REQ,
};

void ReadEverything(std::span<const uint8_t> payload) {
    SocialRequests::ReadAddByName(payload);
    SocialRequests::ReadAddAnswer(payload);
    SocialRequests::ReadRemove(payload);
    LobbyRequests::ReadCreateMatch(payload);
    LobbyRequests::ReadInvite(payload);
    LobbyRequests::ReadInviteAnswer(payload);
    LobbyRequests::ReadJoin(payload);
    LobbyRequests::ReadPlayAnswer(payload);
    LobbyRequests::ReadInt(payload);
    LobbyRequests::ReadUInt(payload);
    LobbyRequests::ReadLong(payload);
}

struct World : StoreInMemory {
    std::vector<uint32_t> accounts;
    World() {
        for (const char* name : {"Anong", "Somchai", "Malee", "Fresh1", "Fresh2"})
            accounts.push_back(AddGuest(name));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    // Relations persist in the shared database; each run starts without any.
    std::vector<RelationRow> clear;
    for (uint32_t a : world.accounts)
        for (const RelationRow& row : world.store.ListRelations(a)) clear.push_back({a, row.otherId, 0, {}});
    world.store.SetRelations(clear);

    TeskManualClock clock(TeskDateTime::FromParts(2026, 3, 1, 10));
    SessionDirectory directory;
    Keys keys;
    Link link;
    Host host;
    MasterSettings settings;
    settings.computerOpponents = 1;
    settings.messagesPerSecond = 1000000;
    MasterService master(world.catalogue, world.store, keys, directory, clock, settings, link);
    master.Lobby().SetHost(&host);
    for (uint64_t conn = 1; conn <= 3; ++conn) {
        if (!LogIn(master, link, conn, world.accounts[conn - 1])) Fail("a login failed");
    }
    world.store.SetRelations(
        {{world.accounts[0], world.accounts[1], 3, {}}, {world.accounts[1], world.accounts[0], 3, {}}});

    size_t at = 0;
    while (at + 3 <= size) {
        const uint64_t conn = 1 + data[at] % 3;
        const uint8_t control = data[at] / 3;
        const TCMMsgId id = kIds[data[at + 1] % std::size(kIds)];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        std::span<const uint8_t> payload(data + at + 3, length);
        at += 3 + length;
        ReadEverything(payload);
        host.hold = (control & 1) != 0;
        host.code = (control & 2) != 0 ? 138 : 0;
        ByteArray message{static_cast<uint8_t>(id)};
        message.insert(message.end(), payload.begin(), payload.end());
        try {
            master.OnData(conn, message);
            if (control & 4) host.Release();
            if (control & 8) master.Lobby().OnRoomDestroyed(1 + (control >> 4));
        } catch (...) {
            Fail("the service let an exception out");
        }
        clock.Advance(TeskTicks(TeskDateTime::TicksPerSecond * (1 + (control >> 5))));
        master.OnTick();
    }
    host.hold = false;
    host.code = 0;
    host.Release();

    // The lobby still pairs two fresh players and sends both to the host
    // (the fuzzed players gone, so nobody else is queued).
    for (uint64_t conn = 1; conn <= 3; ++conn) master.OnDisconnected(conn);
    if (!LogIn(master, link, 4, world.accounts[3]) || !LogIn(master, link, 5, world.accounts[4]))
        Fail("a fresh player could not log in");
    for (uint64_t conn : {4, 5}) master.OnData(conn, QuickMatchRequest(3, 59));
    for (uint64_t conn : {4, 5}) {
        if (!link.WasSent(conn, TCMMsgId::ROOM_READY_JOIN)) Fail("fresh players were not paired");
    }
    return 0;
}
