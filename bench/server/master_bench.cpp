// The master's handling cost per request, without the network: a logged-in
// connection of a MasterService on SQLite storage in a temporary file.
#include <filesystem>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "framework/encoding/TeskByteList.h"
#include "server/master/MasterService.h"
#include "server/master/account/AccountRules.h"
#include "server/master/storage/StorageMasterStore.h"
#include "server/store/SqliteStorage.h"

namespace {

// Stands in for the network: replies are dropped and only their payload bytes are added up.
class CountingLink : public MasterLink {
public:
    void Send(uint64_t, ByteArray payload) override { bytes += payload.size(); }
    void Close(uint64_t) override {}
    size_t bytes = 0;
};

// Accepts every login key, which lets the fixture log in with the made-up key "k".
class AnyKey : public LoginKeyVerifier {
public:
    bool ConsumeAuthorisedKey(const std::string&, uint32_t, const std::string&) override { return true; }
};

// The message id goes first as one byte, followed by what the callback writes; requests without
// fields pass none.
ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

// A master with one rich, named, logged-in account on connection 1.
struct Fixture {
    // The process id keeps benchmark processes that run at the same time apart: process 4321 works
    // in master_bench_4321.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("master_bench_" + std::to_string(getpid()));
    std::shared_ptr<const MasterCatalogue> catalogue = MasterCatalogue::LoadFromDir(THAICHESS_CONTENT_DIR);
    std::unique_ptr<SqliteStorage> sqlite;
    std::unique_ptr<StorageMasterStore> store;
    AnyKey keys;
    SessionDirectory directory;
    CountingLink link;
    MasterSettings settings;
    std::unique_ptr<MasterService> master;

    // The steps depend on each other: the directory must exist before the database is opened in
    // it, the store is built on the database and the master on the store. The account is created
    // before the login, which needs its id.
    Fixture() {
        std::filesystem::create_directories(dir);
        sqlite = std::make_unique<SqliteStorage>(dir / "thaichess.db");
        store = std::make_unique<StorageMasterStore>(*sqlite, *catalogue, TeskSystemClock::Instance());
        // 1073741824 messages a second, so that the timed loop does not run into the message
        // limit.
        settings.messagesPerSecond = 1 << 30;
        master = std::make_unique<MasterService>(catalogue, *store, keys, directory,
                                                 TeskSystemClock::Instance(), settings, link);
        AccountRecord account = AccountRecord::CreateNew(*catalogue, UserType::Guest, 0);
        account.name = "Bench";
        // Close to the top of a signed 32-bit number (2147483647), so that repeated purchases do
        // not soon use it up.
        account.ccy = Currency(2000000000, 2000000000);
        const uint32_t id = store->CreateAccount(account);
        master->OnConnected(1);
        master->OnData(1,
                       Msg(TCMMsgId::APP_CONNECT_REQ, [](TeskByteList& l) { l.Write(std::string("{}")); }));
        master->OnData(1, Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
                           l.Write(id);
                           l.Write(std::string("k"));
                       }));
    }
    // Taken down in reverse order of use, so that nothing outlives what it refers to and the
    // database is closed before its directory is deleted.
    ~Fixture() {
        master.reset();
        store.reset();
        sqlite.reset();
        std::filesystem::remove_all(dir);
    }
};

// Every call gets a new master and account, so purchases of one run do not burden the next.
// Building and removing them lies outside the timed loop.
void Run(benchmark::State& state, const ByteArray& request) {
    Fixture f;
    for (auto _ : state) f.master->OnData(1, request);
    state.SetItemsProcessed(state.iterations());
    state.counters["bytesOut/req"] =
        static_cast<double>(f.link.bytes) / static_cast<double>(state.iterations());
}

void BM_ReloadPlayerData(benchmark::State& state) {
    Run(state, Msg(TCMMsgId::CHA_DATA_REQ));
}
void BM_ReloadQuests(benchmark::State& state) {
    Run(state, Msg(TCMMsgId::CHA_QUEST_REQ));
}
void BM_ShopCatalogue(benchmark::State& state) {
    Run(state, Msg(TCMMsgId::SHOP_ITEM_META_REQ));
}
// A timed board for gems: one transaction (currency and one holding).
void BM_PurchaseStored(benchmark::State& state) {
    // The explicit type decides how Write stores the id, here as a 32-bit field.
    Run(state, Msg(TCMMsgId::BUY_SHOP_ITEM_REQ, [](TeskByteList& l) { l.Write(uint32_t{23}); }));
}
// A refused claim (already claimed or not complete): no write.
void BM_RefusedQuestClaim(benchmark::State& state) {
    Run(state, Msg(TCMMsgId::CHA_QUEST_CLAIM_REQ, [](TeskByteList& l) { l.Write(uint32_t{2}); }));
}

}  // namespace

BENCHMARK(BM_ReloadPlayerData);
BENCHMARK(BM_ReloadQuests);
BENCHMARK(BM_ShopCatalogue);
BENCHMARK(BM_PurchaseStored);
BENCHMARK(BM_RefusedQuestClaim);
BENCHMARK_MAIN();
