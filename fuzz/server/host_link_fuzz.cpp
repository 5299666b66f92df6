// The master's side of the link with a host process on any input. A host
// linked with the right key and two players whose paired room waits for the
// host's answer; the input is cut into steps of (selector, length, payload):
// the selector picks the message id (an answer, a host report, a request the
// master alone may send, HOST_HS_CONNECT again, or the selector itself), and
// some steps are turned into well-formed results built from the payload's
// bytes (any seat, outcome, point and coin change). Every link reader also
// runs on every payload, and a result it reads must read back the same after
// writing. Nothing may throw out of the service, no account may end with a
// point value that is not a number or negative coins, and afterwards a host
// that links with the key must still be given the next pairing's room.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MasterFuzzSetup.h"
#include "server/boundary/HostLinkMessages.h"

using namespace masterfuzz;

[[noreturn]] void masterfuzz::Fail(const char* what) {
    std::fprintf(stderr, "host link fuzz: %s\n", what);
    std::abort();
}

namespace {

constexpr const char* kKey = "fuzz-host-key";

struct World : StoreInMemory {
    std::vector<uint32_t> accounts;
    World() {
        for (const char* name : {"Anong", "Somchai", "Fresh1", "Fresh2"}) accounts.push_back(AddGuest(name));
    }
};

void LinkHost(MasterService& master, uint64_t conn) {
    master.OnConnected(conn);
    master.OnData(conn, HostLinkMessages::WriteHello({kKey, "127.0.0.1", "", 7531, 10}));
}

void QuickMatch(MasterService& master, uint64_t conn) {
    master.OnData(conn, QuickMatchRequest(2, 7));
}

void ReadEverything(std::span<const uint8_t> payload) {
    using namespace HostLinkMessages;
    ReadHello(payload);
    ReadRoomCreate(payload);
    ReadChaJoin(payload);
    ReadChaLeave(payload);
    ReadRoomDestroy(payload);
    ReadChaExit(payload);
    ReadChaKick(payload);
    ReadReply(payload);
    if (auto report = ReadRoomEnd(payload)) {
        const ByteArray again = WriteRoomEnd(*report);
        auto back = ReadRoomEnd(std::span(again).subspan(1));
        if (!back || back->roomId != report->roomId || back->seats.size() != report->seats.size() ||
            back->finalGame != report->finalGame || !(back->end == report->end))
            Fail("a result did not read back as written");
    }
}

// A well-formed result from the payload's bytes.
ByteArray BuiltResult(std::span<const uint8_t> bytes, const std::vector<uint32_t>& accounts) {
    auto byte = [&](size_t i) -> uint8_t { return i < bytes.size() ? bytes[i] : 0; };
    RoomEndReport report;
    report.roomId = 1 + byte(0) % 4;
    report.matchNumber = byte(1) % 3;
    report.kind = byte(2) & 1 ? RoomEndReport::Kind::Cancelled : RoomEndReport::Kind::Ended;
    report.isRated = byte(2) & 2;
    report.plies = byte(3);
    const size_t seats = byte(4) % 3;
    for (size_t s = 0; s < seats; ++s) {
        const size_t at = 5 + s * 10;
        RoomEndSeat seat;
        // An account, the computer or an id nobody has.
        const uint8_t who = byte(at) % 4;
        seat.id = who < 2 ? accounts[who] : who == 2 ? RoomMember::COMPUTER_ID : 90000u + byte(at + 1);
        seat.outcome = byte(at + 1) % 5;
        int64_t raw = 0;
        std::memcpy(&raw, bytes.data() + std::min(bytes.size(), at + 2),
                    std::min<size_t>(8, bytes.size() - std::min(bytes.size(), at + 2)));
        seat.pointChange = static_cast<double>(raw % 100000) / 8.0;
        seat.coinChange = byte(at + 9);
        report.seats.push_back(seat);
    }
    return HostLinkMessages::WriteRoomEnd(report);
}

const TCMMsgId kIds[] = {
    TCMMsgId::MSG_RES,
    TCMMsgId::HOST_HS_ROOM_END,
    TCMMsgId::HOST_HS_ROOM_DESTROY,
    TCMMsgId::HOST_HS_ROOM_CHA_EXIT,
    TCMMsgId::HOST_HS_ROOM_CHA_KICK,
    TCMMsgId::HOST_HS_CONNECT,
    TCMMsgId::HOST_MS_ROOM_CREATE,
    TCMMsgId::HOST_MS_CHA_JOIN,
    TCMMsgId::HOST_MS_CHA_LEAVE,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    TeskManualClock clock(TeskDateTime::FromParts(2026, 3, 1, 10));
    SessionDirectory directory;
    Keys keys;
    Link link;
    MasterSettings settings;
    settings.hostKey = kKey;
    MasterService master(world.catalogue, world.store, keys, directory, clock, settings, link);
    const uint64_t hostConn = 100;
    LinkHost(master, hostConn);
    for (uint64_t conn = 1; conn <= 2; ++conn) {
        if (!LogIn(master, link, conn, world.accounts[conn - 1])) Fail("a login failed");
        QuickMatch(master, conn);
    }

    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t selector = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        std::span<const uint8_t> payload(data + at + 2, length);
        at += 2 + length;
        ReadEverything(payload);
        ByteArray message;
        if (selector >= 0xf0) {
            message = BuiltResult(payload, world.accounts);
        } else {
            const TCMMsgId id =
                selector < 0xc0 ? kIds[selector % std::size(kIds)] : static_cast<TCMMsgId>(selector);
            message.push_back(static_cast<uint8_t>(id));
            message.insert(message.end(), payload.begin(), payload.end());
        }
        try {
            master.OnData(hostConn, message);
        } catch (...) {
            Fail("the service let an exception out");
        }
        clock.Advance(TeskTicks(TeskDateTime::TicksPerSecond));
        master.OnTick();
    }
    for (uint32_t id : world.accounts) {
        auto account = world.store.LoadAccount(id, *world.catalogue);
        if (!account) Fail("an account was lost");
        if (!std::isfinite(account->stats._point) || !std::isfinite(account->stats._highestPoint))
            Fail("points that are not a number were stored");
        if (account->ccy._coin < 0) Fail("coins below zero were stored");
    }

    // A host that links with the key gets the next pairing's room.
    master.OnDisconnected(hostConn);
    for (uint64_t conn = 1; conn <= 2; ++conn) master.OnDisconnected(conn);
    const uint64_t freshHost = 200;
    LinkHost(master, freshHost);
    if (link.closed.count(freshHost)) Fail("the right key was refused");
    for (uint64_t conn : {3, 4}) {
        if (!LogIn(master, link, conn, world.accounts[conn - 1])) Fail("a fresh player could not log in");
        QuickMatch(master, conn);
    }
    if (!link.WasSent(freshHost, TCMMsgId::HOST_MS_ROOM_CREATE))
        Fail("the linked host was not asked for the room");
    return 0;
}
