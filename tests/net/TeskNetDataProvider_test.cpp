/*
 * Runs a TeskNetDataProvider over a real TCP connection on loopback, with a RawServer playing the
 * other end. Incoming data frames raise a signal and stay queued until DequeuePackets takes them,
 * while sends leave through the same TCPClient. The player id follows the connection: 0 before the
 * server's answer, 17 after it and 0 again after Destroy.
 */
#include <gtest/gtest.h>

#include "net/client/TeskNetDataProvider.h"
#include "net/tcp/TCPClient.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

const std::string kConnectStr = "provider-test";

TEST(TeskNetDataProviderTest, QueuesDataAndSendsThroughTheNetworker) {
    RawServer server;
    // Ten minutes between pings keeps them out of the stream, so the frame read back later is the
    // data frame.
    auto tcp =
        std::make_shared<TCPClient>(SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 600000; }));
    tcp->SetConnectStr(kConnectStr);
    auto accepted = std::make_shared<EventLog>();
    tcp->serverAccepted.Add([accepted](const NetWorkerPtr&) { accepted->Add("accepted"); });

    TeskNetDataProvider provider;
    auto signals = std::make_shared<std::atomic<int>>(0);
    provider._onPacketReceived.Add([signals] { ++*signals; });
    provider.Init(tcp);
    EXPECT_EQ(provider.GetPlayerId(), 0u);

    tcp->Connect("127.0.0.1", server.Port(), 0);
    ASSERT_TRUE(server.AcceptClient(kConnectStr));
    server.Write(WireFrame(VornMsgId::CONNECT_RES, 1, Int64Bytes(17)));
    ASSERT_TRUE(accepted->WaitFor("accepted"));
    EXPECT_EQ(provider.GetPlayerId(), 17u);

    server.Write(
        Concat({WireFrame(VornMsgId::BYTE_DATA, 2, "01"), WireFrame(VornMsgId::BYTE_DATA, 3, "02")}));
    // Both signals must be in before dequeuing, because one DequeuePackets call is expected to
    // return both packets and leave nothing.
    ASSERT_TRUE(WaitUntil([&] { return signals->load() == 2; }));
    auto packets = provider.DequeuePackets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(ToHex(packets[1]._frame->_streamData.GetValidBytes()), "02");
    EXPECT_EQ(packets[0]._netPlayer, tcp->GetNetServer());
    EXPECT_TRUE(provider.DequeuePackets().empty());

    provider.SendByteData(FromHex("ABCD"), nullptr, true);
    auto frame = server.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(ToHex(frame->payload), "abcd");

    provider.Destroy();
    EXPECT_TRUE(server.WaitForEof());
    EXPECT_EQ(provider.GetPlayerId(), 0u);
}

}  // namespace
