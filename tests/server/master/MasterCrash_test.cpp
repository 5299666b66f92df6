// kill -9 during a purchase storm: the master runs in a child process (this
// test program started again with one test selected and the database named
// in the environment); clients buy as fast as they can while it is killed.
// Every purchase is one transaction, so afterwards the coins spent are
// exactly paid for by the items held, and a restarted master serves the same
// data.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "MasterHarness.h"
#include "server/master/net/MasterServer.h"

namespace master_test {
namespace {

constexpr const char* kDbVar = "THAICHESS_MASTER_CRASH_DB";
constexpr int32_t kPrice = 2000;  // offer 2: one reset-statistics item
constexpr int32_t kStartCoins = 2000000;

// Any account may log in with the key "storm": the web login is not part of
// what this test checks.
class StormKeys : public LoginKeyVerifier {
public:
    bool ConsumeAuthorisedKey(const std::string& key, uint32_t, const std::string&) override {
        return key == "storm";
    }
};

// The child: a master on the named database, its port written next to it.
TEST(MasterCrashChild, ServeUntilKilled) {
    const char* db = std::getenv(kDbVar);
    if (!db) GTEST_SKIP() << "runs only as the child of MasterCrash tests";
    FileMasterStore store(db);
    StormKeys keys;
    SessionDirectory directory;
    MasterServer::Options options;
    options.settings.messagesPerSecond = 1000000;
    MasterServer server(Seed(), store, keys, directory, options);
    server.Start();
    { std::ofstream(std::string(db) + ".port.tmp") << server.Port(); }
    std::rename((std::string(db) + ".port.tmp").c_str(), (std::string(db) + ".port").c_str());
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

class MasterCrash : public ::testing::Test {
protected:
    pid_t StartChild() {
        std::filesystem::remove(_db.string() + ".port");
        const pid_t pid = fork();
        if (pid == 0) {
            setenv(kDbVar, _db.c_str(), 1);
            execl("/proc/self/exe", "master-crash-child", "--gtest_filter=MasterCrashChild.ServeUntilKilled",
                  nullptr);
            _exit(127);
        }
        return pid;
    }
    int WaitForPort() {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(_db.string() + ".port");
            int port = 0;
            if (in >> port && port > 0) return port;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
    static bool LogIn(MasterTestClient& client, int port, uint32_t account) {
        if (!client.Connect(port)) return false;
        client.Send(Msg(TCMMsgId::APP_CONNECT_REQ,
                        [](TeskByteList& l) { l.Write(std::string(R"({"version":"1.1.10","type":2})")); }));
        if (!client.Next(TCMMsgId::APP_CONNECT_RES)) return false;
        client.Send(Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
            l.Write(account);
            l.Write(std::string("storm"));
        }));
        return client.Next(TCMMsgId::MSG_RES).has_value();
    }

    TestTempDir _dir;
    std::filesystem::path _db = _dir.Path() / "thaichess.db";
};

TEST_F(MasterCrash, KillDuringAPurchaseStormLosesNoCoinAndDuplicatesNoItem) {
    std::vector<uint32_t> accounts;
    {
        FileMasterStore store(_db);
        for (int i = 0; i < 4; ++i) {
            AccountRecord account = AccountRecord::CreateNew(*Seed(), UserType::Guest, 0);
            account.name = "Storm" + std::to_string(i);
            account.ccy = Currency(kStartCoins, 0);
            accounts.push_back(store.CreateAccount(account));
        }
    }
    const pid_t child = StartChild();
    ASSERT_GT(child, 0);
    const int port = WaitForPort();
    ASSERT_GT(port, 0) << "the child master did not start";
    std::vector<std::unique_ptr<MasterTestClient>> clients;
    for (uint32_t account : accounts) {
        clients.push_back(std::make_unique<MasterTestClient>());
        ASSERT_TRUE(LogIn(*clients.back(), port, account));
    }
    // Every client asks for hundreds of purchases at once; the kill lands
    // while they are being stored.
    for (int round = 0; round < 300; ++round) {
        for (auto& client : clients) client->Send(IdMsg(TCMMsgId::BUY_SHOP_ITEM_REQ, 2));
    }
    ASSERT_TRUE(clients[0]->Next(TCMMsgId::BUY_SHOP_ITEM_RES)) << "purchases are being served";
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    clients.clear();

    FileMasterStore store(_db);
    int64_t bought = 0;
    for (uint32_t id : accounts) {
        const auto account = store.LoadAccount(id, *Seed());
        ASSERT_TRUE(account);
        const auto held = account->items.find(101);
        const int64_t items = held == account->items.end() ? 0 : held->second._unit._val;
        EXPECT_EQ(int64_t{kStartCoins} - account->ccy._coin, items * kPrice) << "account " << id;
        bought += items;
    }
    EXPECT_GT(bought, 0);
    EXPECT_LT(bought, 4 * 300) << "the kill came before the storm ended";

    // A restarted master serves what was stored.
    const pid_t again = StartChild();
    const int port2 = WaitForPort();
    ASSERT_GT(port2, 0);
    MasterTestClient client;
    ASSERT_TRUE(LogIn(client, port2, accounts[0]));
    client.Send(Msg(TCMMsgId::CHA_DATA_REQ));
    auto data = client.Next(TCMMsgId::CHA_DATA_CONT);
    ASSERT_TRUE(data);
    auto reader = data->Reader();
    reader.ReadUTF8String();
    reader.ReadUInt();
    reader.ReadByte();
    EXPECT_EQ(reader.ReadUTF8String(), "Storm0");
    EXPECT_EQ(Currency::CreateFromByteData(reader)->_coin,
              store.LoadAccount(accounts[0], *Seed())->ccy._coin);
    kill(again, SIGKILL);
    waitpid(again, &status, 0);
}

}  // namespace
}  // namespace master_test
