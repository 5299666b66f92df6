// The master's message handling on any input. The input is cut into
// messages (one length byte, then that many payload bytes) and fed to a
// logged-in connection of a master service with storage in memory; between
// messages the clock moves on, so floods, deadlines and the daily reset are
// reached too. Every request reader is also run on every message. Nothing
// may throw out of the service, and afterwards a fresh client must still be
// served: connect, log in, load the item catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "framework/encoding/TeskByteList.h"
#include "framework/util/TeskDateTime.h"
#include "server/master/MasterService.h"
#include "server/master/account/AccountRules.h"
#include "server/master/protocol/MasterRequests.h"
#include "server/master/storage/StorageMasterStore.h"
#include "server/store/SqliteStorage.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "master fuzz: %s\n", what);
    std::abort();
}

class Link : public MasterLink {
public:
    void Send(uint64_t connId, ByteArray payload) override {
        if (payload.empty()) Fail("an empty message was sent");
        last[connId] = payload[0];
    }
    void Close(uint64_t connId) override { closed.insert(connId); }
    std::map<uint64_t, uint8_t> last;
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

void ReadEverything(std::span<const uint8_t> payload) {
    MasterRequests::ReadAppConnect(payload);
    MasterRequests::ReadLogin(payload);
    MasterRequests::ReadSetName(payload);
    MasterRequests::ReadIdRequest(payload);
    MasterRequests::ReadUseItem(payload);
    MasterRequests::ReadPlayerAction(payload);
    MasterRequests::ReadReport(payload);
    MasterRequests::ReadPlayError(payload);
    MasterRequests::ReadActiveStatus(payload);
}

struct World {
    std::shared_ptr<const MasterCatalogue> catalogue = MasterCatalogue::LoadFromDir(THAICHESS_CONTENT_DIR);
    SqliteStorage sqlite{":memory:"};
    StorageMasterStore store{sqlite, *catalogue, TeskSystemClock::Instance()};
    uint32_t account = 0;
    World() {
        AccountRecord record = AccountRecord::CreateNew(*catalogue, UserType::Guest, 0);
        record.name = "Fuzz";
        record.ccy = Currency(1000000, 100000);
        account = store.CreateAccount(record);
    }
};

// Connects, app-connects and logs in; false when the service did not answer.
bool LogIn(MasterService& master, Link& link, uint64_t conn, uint32_t account) {
    master.OnConnected(conn);
    master.OnData(conn, Message(TCMMsgId::APP_CONNECT_REQ, [](TeskByteList& l) {
                      l.Write(std::string(R"({"version":"1.1.10","type":2})"));
                  }));
    if (link.last[conn] != static_cast<uint8_t>(TCMMsgId::APP_CONNECT_RES)) return false;
    master.OnData(conn, Message(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
                      l.Write(account);
                      l.Write(std::string("fuzz"));
                  }));
    return link.last[conn] == static_cast<uint8_t>(TCMMsgId::MSG_RES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    TeskManualClock clock(TeskDateTime::FromParts(2026, 3, 1, 16, 59, 0));
    SessionDirectory directory;
    Keys keys;
    Link link;
    MasterService master(world.catalogue, world.store, keys, directory, clock, MasterSettings{}, link);
    if (!LogIn(master, link, 1, world.account)) Fail("the first login failed");

    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        std::span<const uint8_t> payload(data + at + 1, length);
        at += 1 + length;
        ReadEverything(payload);
        try {
            master.OnData(1, payload);
        } catch (...) {
            Fail("the service let an exception out");
        }
        clock.Advance(TeskTicks(TeskDateTime::TicksPerSecond / 8));
        master.OnTick();
    }
    master.OnDisconnected(1);

    if (!LogIn(master, link, 2, world.account)) Fail("a fresh client could not log in");
    master.OnData(2, Message(TCMMsgId::ITEM_META_REQ));
    if (link.last[2] != static_cast<uint8_t>(TCMMsgId::ITEM_META_CONT)) Fail("a fresh client was not served");
    return 0;
}
