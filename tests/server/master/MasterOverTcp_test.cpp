// The master on loopback, driven through the project's own TeskNetClient.
#include "MasterHarness.h"
#include "server/master/net/MasterServer.h"

namespace master_test {
namespace {

class MasterOverTcp : public ::testing::Test {
protected:
    MasterOverTcp() : _store(_dir.Path() / "thaichess.db") {
        MasterServer::Options options;
        options.tick = std::chrono::milliseconds(50);
        _server = std::make_unique<MasterServer>(Seed(), _store, _keys, _directory, options);
        _server->Start();
    }
    ~MasterOverTcp() override { _server->Stop(); }

    uint32_t NewAccount(const std::string& name) {
        AccountRecord account = AccountRecord::CreateNew(*Seed(), UserType::Guest, 0);
        account.name = name;
        return _store.CreateAccount(account);
    }

    // Connect, APP_CONNECT, the web login's key, LOGIN_REQ.
    bool LogIn(MasterTestClient& client, uint32_t account) {
        if (!client.Connect(_server->Port())) return false;
        client.Send(Msg(TCMMsgId::APP_CONNECT_REQ,
                        [](TeskByteList& l) { l.Write(std::string(R"({"version":"1.1.10","type":2})")); }));
        auto app = client.Next(TCMMsgId::APP_CONNECT_RES);
        if (!app) return false;
        const std::string clientId = app->Json()["clientId"];
        EXPECT_TRUE(_directory.IsAwaitingLogin(clientId));
        _keys.Authorise("k" + clientId, account, clientId);
        client.Send(Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
            l.Write(account);
            l.Write("k" + clientId);
        }));
        auto res = client.Next(TCMMsgId::MSG_RES);
        if (!res) return false;
        auto reader = res->Reader();
        return reader.ReadByte() == static_cast<uint8_t>(TCMMsgId::LOGIN_REQ) && reader.ReadByte() == 1;
    }

    TestTempDir _dir;
    FileMasterStore _store;
    KeyTable _keys;
    SessionDirectory _directory;
    std::unique_ptr<MasterServer> _server;
};

TEST_F(MasterOverTcp, TheClientsLoadOrderAndAPurchase) {
    const uint32_t account = NewAccount("Somchai");
    MasterTestClient client;
    ASSERT_TRUE(LogIn(client, account));
    const std::pair<TCMMsgId, TCMMsgId> requests[] = {
        {TCMMsgId::ITEM_META_REQ, TCMMsgId::ITEM_META_CONT},
        {TCMMsgId::SHOP_ITEM_META_REQ, TCMMsgId::SHOP_ITEM_META_CONT},
        {TCMMsgId::SKILL_META_REQ, TCMMsgId::SKILL_META_CONT},
        {TCMMsgId::QUEST_META_REQ, TCMMsgId::QUEST_META_CONT},
        {TCMMsgId::CHA_DATA_REQ, TCMMsgId::CHA_DATA_CONT},
        {TCMMsgId::CHA_EFF_REQ, TCMMsgId::CHA_EFF_CONT},
        {TCMMsgId::CHA_ITEM_REQ, TCMMsgId::CHA_ITEM_CONT},
        {TCMMsgId::CHA_SKILL_REQ, TCMMsgId::CHA_SKILL_CONT},
        {TCMMsgId::CHA_QUEST_REQ, TCMMsgId::CHA_QUEST_CONT},
        {TCMMsgId::CHA_RELA_REQ, TCMMsgId::CHA_RELA_CONT},
    };
    for (const auto& [request, answer] : requests) client.Send(Msg(request));
    for (const auto& [request, answer] : requests)
        ASSERT_TRUE(client.Next(answer)) << static_cast<int>(answer);
    EXPECT_TRUE(client.Skipped().empty()) << "answers come in request order";

    client.Send(IdMsg(TCMMsgId::BUY_SHOP_ITEM_REQ, 23));  // bamboo board, 30 gems with 10
    auto refused = client.Next(TCMMsgId::BUY_SHOP_ITEM_RES);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Reader().ReadByte(), 2);
    client.Send(IdMsg(TCMMsgId::BUY_SHOP_ITEM_REQ, 4));  // 1000 coins for 10 gems
    const auto sent = client.Drain(std::chrono::milliseconds(300));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, TCMMsgId::CHA_CCY_UPDATE);
    EXPECT_EQ(sent[1].id, TCMMsgId::BUY_SHOP_ITEM_RES);
    EXPECT_EQ(_store.LoadAccount(account, *Seed())->ccy, Currency(2000, 0));
}

TEST_F(MasterOverTcp, AWrongConnectStringIsClosedWithoutAnAnswer) {
    MasterTestClient client;
    EXPECT_FALSE(client.Connect(_server->Port(), "another-game", std::chrono::milliseconds(2000)));
    EXPECT_EQ(_server->Call([](MasterService& s) { return s.ConnectionCount(); }), 0u);
}

TEST_F(MasterOverTcp, MalformedPayloadsLeaveTheServerServingAFreshClient) {
    const uint32_t account = NewAccount("Somchai");
    for (int id = 0; id < 256; id += 5) {
        MasterTestClient client;
        ASSERT_TRUE(LogIn(client, account)) << id;
        for (const ByteArray& tail : {ByteArray{}, ByteArray{0xff, 0xff, 0xff, 0x7f}, ByteArray{7}}) {
            ByteArray payload{static_cast<uint8_t>(id)};
            payload.insert(payload.end(), tail.begin(), tail.end());
            client.Send(payload);
        }
    }
    MasterTestClient fresh;
    ASSERT_TRUE(LogIn(fresh, NewAccount("Malee")));
    fresh.Send(Msg(TCMMsgId::QUEST_META_REQ));
    EXPECT_TRUE(fresh.Next(TCMMsgId::QUEST_META_CONT));
}

TEST_F(MasterOverTcp, AFloodingClientIsDisconnected) {
    MasterTestClient client;
    ASSERT_TRUE(LogIn(client, NewAccount("Somchai")));
    for (int i = 0; i < 80; ++i)
        client.Send(Msg(TCMMsgId::PYER_ACTION, [](TeskByteList& l) { l.Write(int32_t{0}); }));
    EXPECT_TRUE(client.WaitDisconnected());
    MasterTestClient next;
    EXPECT_TRUE(LogIn(next, NewAccount("Malee")));
}

}  // namespace
}  // namespace master_test
