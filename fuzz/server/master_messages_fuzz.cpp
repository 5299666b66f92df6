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

#include "MasterFuzzSetup.h"
#include "server/master/account/AccountRules.h"
#include "server/master/protocol/MasterRequests.h"

using namespace masterfuzz;

[[noreturn]] void masterfuzz::Fail(const char* what) {
    std::fprintf(stderr, "master fuzz: %s\n", what);
    std::abort();
}

namespace {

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

struct World : StoreInMemory {
    uint32_t account =
        AddGuest("Fuzz", [](AccountRecord& record) { record.ccy = Currency(1000000, 100000); });
};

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
    if (link.Last(2) != static_cast<uint8_t>(TCMMsgId::ITEM_META_CONT)) Fail("a fresh client was not served");
    return 0;
}
