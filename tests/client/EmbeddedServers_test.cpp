/*
 * Checks when the client starts servers inside its own process: when its addresses are loopback
 * ones and nothing answers there. FakeEmbeddedServers implements IEmbeddedServers, records the
 * requests and brings up its own pair of fakes, separate from the fixture's web and master. The
 * tests compare those records with the addresses the client ends up using. The last test covers
 * address parsing without a client.
 */
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "ClientFixture.h"

using namespace platform;

namespace {

// A port on 127.0.0.1 that nothing listens on right now.
int FreePort() {
    // Port 0 lets the system choose. The acceptor closes on return, so the client finds the port
    // silent and a fake service can then bind it.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

// Stands in for the server library: starts a fake web service on the port
// asked for, and a fake master.
class FakeEmbeddedServers : public IEmbeddedServers {
public:
    std::optional<Started> Start(const StartRequest& request) override {
        // Recorded before anything can fail, so a start that returns nothing is still counted.
        requests.push_back(request);
        web = std::make_unique<FakeWebService>(request.webPort);
        if (!web->IsListening()) return std::nullopt;
        master = std::make_unique<FakeMaster>();
        // The fake master picks its own port whatever the request says, so the web service has to
        // be told the real one before clients ask for it.
        web->SetMasterPort(master->Port());
        return Started{request.webPort, master->Port(), "http://127.0.0.1:1"};
    }
    bool IsRunning() const override { return web != nullptr; }
    void Stop() override {
        ++stops;
        web.reset();
        master.reset();
    }

    std::vector<StartRequest> requests;
    std::unique_ptr<FakeWebService> web;
    std::unique_ptr<FakeMaster> master;
    int stops = 0;
};

class EmbeddedServersTest : public ClientFixture {
protected:
    // The initializer of servers runs before this body, so the options receive a finished object
    // although the member is declared further down.
    EmbeddedServersTest() {
        options.embeddedServers = servers;
        config["wserver"] = "http://127.0.0.1:" + std::to_string(FreePort());
    }
    std::shared_ptr<FakeEmbeddedServers> servers = std::make_shared<FakeEmbeddedServers>();
};

TEST_F(EmbeddedServersTest, SilentLoopbackAddressesStartTheServersInProcess) {
    ClientManager& m = StartConnected();
    ASSERT_EQ(servers->requests.size(), 1u);
    const auto& request = servers->requests[0];
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(request.webPort), m._webUrl);
    EXPECT_EQ(request.dataDir, PersistDir().string() + "/server/");
    EXPECT_TRUE(request.masterPort == 7530 || request.masterPort == 0);
    EXPECT_EQ(m._mserverPort, servers->master->Port());
    EXPECT_EQ(m.GetIdpUrl(), "http://127.0.0.1:1");
    EXPECT_TRUE(web.Requests().empty());  // the test's own service was never asked
    // Destroying the manager is what stops the servers; the fixture still shares ownership of the
    // fake, so its counter can be read afterwards.
    StopClient();
    EXPECT_EQ(servers->stops, 1);
}

TEST_F(EmbeddedServersTest, AnsweringServersAreUsedAsTheyAre) {
    config["wserver"] = web.Url();
    StartConnected();
    EXPECT_TRUE(servers->requests.empty());
}

TEST_F(EmbeddedServersTest, RemoteAddressesAreNeverReplaced) {
    // An address reserved for documentation. The web address is still a silent loopback one, so a
    // single remote address is enough to rule out the embedded servers.
    config["mserverIp"] = "192.0.2.10";
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.front(), "popup:SID_FAIL:" + TeskLang::Translate("SID_CONNECT_FAIL"));
    EXPECT_TRUE(servers->requests.empty());
}

TEST_F(EmbeddedServersTest, AStartThatFailsShowsTheOrdinaryConnectionFailure) {
    // Something holds the web port without answering.
    asio::io_context io;
    // The acceptor listens but never accepts: a connection opens and gets no reply, and the fake
    // web service cannot bind the same port, so Start returns nothing.
    asio::ip::tcp::acceptor holder(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    config["wserver"] = "http://127.0.0.1:" + std::to_string(holder.local_endpoint().port());
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.front(), "popup:SID_FAIL:" + TeskLang::Translate("SID_CONNECT_FAIL"));
    EXPECT_EQ(servers->requests.size(), 1u);
}

TEST(LoopbackAddressTest, ReadsAddressesAndLoopbackHosts) {
    auto parsed = LoopbackAddress::ParseUrl("http://127.0.0.1:7580/base");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host, "127.0.0.1");
    EXPECT_EQ(parsed->port, 7580);
    // Without a port the scheme's default is used, and the brackets around an IPv6 host are
    // stripped.
    EXPECT_EQ(LoopbackAddress::ParseUrl("https://[::1]/")->port, 443);
    EXPECT_EQ(LoopbackAddress::ParseUrl("https://[::1]:8443")->host, "::1");
    EXPECT_FALSE(LoopbackAddress::ParseUrl("ftp://x"));
    // 99999 is above 65535, the highest port number; the next address is refused because it has no
    // scheme.
    EXPECT_FALSE(LoopbackAddress::ParseUrl("http://host:99999"));
    EXPECT_FALSE(LoopbackAddress::ParseUrl("127.0.0.1:80"));
    // The whole 127 block counts as loopback, not just 127.0.0.1.
    for (const char* host : {"127.0.0.1", "127.5.0.1", "::1", "[::1]", "localhost"})
        EXPECT_TRUE(LoopbackAddress::IsLoopbackHost(host)) << host;
    for (const char* host : {"10.0.0.1", "example.com", "", "128.0.0.1"})
        EXPECT_FALSE(LoopbackAddress::IsLoopbackHost(host)) << host;
}

}  // namespace
