/*
 * Runs a TeskNetClient over UDP against a real UDPServer on loopback. Handlers on both sides write
 * their events to logs, and the tests wait for entries there because the events arrive
 * asynchronously. Data sent by the client is logged by the server, which returns the first two
 * bytes, and these show up in the client's log. The second test covers the change from IPv6 to
 * IPv4 when the first attempt stays unanswered.
 */
#include <gtest/gtest.h>

#include <thread>

#include "net/client/TeskNetClient.h"
#include "net/udp/UDPClient.h"
#include "net/udp/UDPServer.h"
#include "net/udp/UdpTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;
using namespace UdpTest;

namespace {

const std::string kConnectStr = "net-client-udp-test";

// A TeskNetClient over UDP with its events written to a log: "connected",
// "disconnected:net" / "disconnected:null", "recv:<hex>".
struct ClientUnderTest {
    std::shared_ptr<TeskNetClient> client = std::make_shared<TeskNetClient>();
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    explicit ClientUnderTest(std::shared_ptr<const TeskClock> clock = nullptr) {
        client->SetTransportSettings(SettingsWith([&](NetWorkerSettings& s) {
            s.pingIntervalMs = 600000;
            s.clock = clock;
        }));
        // The handlers hold their own reference to the log, so an event that comes late still has
        // somewhere to write.
        client->onConnected.Add([log = log](const NetWorkerPtr&) { log->Add("connected"); });
        client->onDisconnected.Add([log = log](const NetWorkerPtr& networker) {
            log->Add(networker ? "disconnected:net" : "disconnected:null");
        });
        client->onMsgReceived.Add([log = log](const TeskNetPacket& packet) {
            // Rewinds the stream so that the log shows the payload from its first byte, wherever
            // the read position stood.
            packet._frame->_streamData.ResetPointer();
            log->Add("recv:" + ToHex(packet._frame->_streamData.GetValidBytes()));
        });
    }
    ~ClientUnderTest() { client->Destroy(); }
};

// A UDPServer that echoes the first two bytes of every data message and
// logs "data:<hex>" and "left".
struct EchoServer {
    std::shared_ptr<UDPServer> server = std::make_shared<UDPServer>();
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    EchoServer() {
        server->SetConnectStr(kConnectStr);
        // The server owns this handler. A shared pointer captured in it would make the server keep
        // itself alive, so the handler takes a weak one and locks it per message.
        std::weak_ptr<UDPServer> weak = server;
        server->_byteDataReceived.Add([log = log, weak](const PlayerPtr& player, const FramePtr& frame) {
            auto payload = frame->_streamData.GetValidBytes();
            log->Add("data:" + ToHex(payload));
            // 0a0b0c comes back as 0a0b and 0d0e unchanged; a payload of one byte or none is
            // logged but not echoed.
            if (auto s = weak.lock(); s && payload.size() >= 2) s->SendByteData(player, payload.first(2));
        });
        server->playerDisconnected.Add(
            [log = log](const PlayerPtr&, const NetWorkerPtr&) { log->Add("left"); });
        // Port 0 leaves the choice to the system, and Port() then returns the actual number.
        server->Connect("127.0.0.1", 0);
    }
    ~EchoServer() { server->Disconnect(); }
    uint16_t Port() const { return server->GetPort(); }
};

TEST(TeskNetClientUdpTest, ConnectsSendsReceivesAndLeavesOverUdp) {
    EchoServer server;
    ClientUnderTest c;
    c.client->Connect(true, "127.0.0.1", "", server.Port(), kConnectStr, false, 0);
    ASSERT_TRUE(c.log->WaitFor("connected"));
    EXPECT_TRUE(std::dynamic_pointer_cast<UDPClient>(c.client->GetNetworker()));
    EXPECT_FALSE(c.client->IsUseIpv6());

    c.client->SendData(FromHex("0A0B0C"));
    c.client->SendByteData(FromHex("0D0E"), nullptr, /*reliable=*/false);
    EXPECT_TRUE(server.log->WaitFor("data:0a0b0c"));
    EXPECT_TRUE(server.log->WaitFor("data:0d0e"));
    EXPECT_TRUE(c.log->WaitFor("recv:0a0b"));
    EXPECT_TRUE(c.log->WaitFor("recv:0d0e"));

    c.client->Destroy();
    EXPECT_TRUE(server.log->WaitFor("left"));
    // Leaving by Destroy is not reported to the client's own handlers as a lost connection. The
    // server's entry is awaited first, so the departure has already gone through when this is
    // counted.
    EXPECT_EQ(c.log->Count("disconnected:net"), 0u);
}

TEST(TeskNetClientUdpTest, UnansweredFirstFamilyFallsBackToTheOther) {
    EchoServer server;  // IPv4 only
    // Ten clock seconds per real second: the IPv6 attempt gives up after about 1 s.
    ClientUnderTest c(std::make_shared<ScaledClock>(10.0));
    c.client->Connect(true, "127.0.0.1", "::1", server.Port(), kConnectStr, true, 0);
    ASSERT_TRUE(c.log->WaitFor("connected"));
    EXPECT_FALSE(c.client->IsUseIpv6());
    // The IPv6 details remain available although the connection now runs over IPv4.
    auto ipv6Info = c.client->GetIpv6ConnectInfoNode();
    ASSERT_TRUE(ipv6Info);
    EXPECT_EQ((*ipv6Info)["host"], "::1");
    // The failed first attempt must stay internal: users see one connected event and no
    // disconnect.
    EXPECT_EQ(c.log->Count("disconnected:null") + c.log->Count("disconnected:net"), 0u);
}

}  // namespace
