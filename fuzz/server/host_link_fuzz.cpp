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
#include <map>
#include <set>
#include <vector>

#include "data/player/RequestRoomInfo.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/util/TeskDateTime.h"
#include "server/boundary/HostLinkMessages.h"
#include "server/master/MasterService.h"
#include "server/master/storage/StorageMasterStore.h"
#include "server/store/SqliteStorage.h"

namespace {

constexpr const char* kKey = "fuzz-host-key";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "host link fuzz: %s\n", what);
    std::abort();
}

class Link : public MasterLink {
public:
    void Send(uint64_t connId, ByteArray payload) override {
        if (payload.empty()) Fail("an empty message was sent");
        sent[connId].push_back(payload[0]);
    }
    void Close(uint64_t connId) override { closed.insert(connId); }
    std::map<uint64_t, std::vector<uint8_t>> sent;
    std::set<uint64_t> closed;
};

class Keys : public LoginKeyVerifier {
public:
    bool ConsumeAuthorisedKey(const std::string& key, uint32_t, const std::string&) override {
        return key == "fuzz";
    }
};

ByteArray Message(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

struct World {
    std::shared_ptr<const MasterCatalogue> catalogue = MasterCatalogue::LoadFromDir(THAICHESS_CONTENT_DIR);
    SqliteStorage sqlite{":memory:"};
    StorageMasterStore store{sqlite, *catalogue, TeskSystemClock::Instance()};
    std::vector<uint32_t> accounts;
    World() {
        for (const char* name : {"Anong", "Somchai", "Fresh1", "Fresh2"}) {
            AccountRecord record = AccountRecord::CreateNew(*catalogue, UserType::Guest, 0);
            record.name = name;
            accounts.push_back(store.CreateAccount(record));
        }
    }
};

bool LogIn(MasterService& master, Link& link, uint64_t conn, uint32_t account) {
    master.OnConnected(conn);
    master.OnData(conn, Message(TCMMsgId::APP_CONNECT_REQ, [](TeskByteList& l) {
                      l.Write(std::string(R"({"version":"1.1.10","type":2})"));
                  }));
    master.OnData(conn, Message(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
                      l.Write(account);
                      l.Write(std::string("fuzz"));
                  }));
    return !link.sent[conn].empty() && link.sent[conn].back() == static_cast<uint8_t>(TCMMsgId::MSG_RES);
}

void LinkHost(MasterService& master, uint64_t conn) {
    master.OnConnected(conn);
    master.OnData(conn, HostLinkMessages::WriteHello({kKey, "127.0.0.1", "", 7531, 10}));
}

void QuickMatch(MasterService& master, uint64_t conn) {
    RequestRoomInfo request;
    request._findInfo._channelId = 2;
    request._findInfo._thinkTimeMinute = 7;
    master.OnData(conn, Message(TCMMsgId::CREATE_MATCH_REQ,
                                [&](TeskByteList& l) { l.WriteByteArray(request.ToByteData()); }));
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
    const auto& sent = link.sent[freshHost];
    if (std::find(sent.begin(), sent.end(), static_cast<uint8_t>(TCMMsgId::HOST_MS_ROOM_CREATE)) ==
        sent.end())
        Fail("the linked host was not asked for the room");
    return 0;
}
