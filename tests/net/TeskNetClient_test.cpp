/*
 * Drives a TeskNetClient against an echoing TCPServer or a raw server scripted by the test. The
 * client's run thread hands packets and connection events to handlers, which write them to a log;
 * when there is no address to try, the event comes on the caller's thread instead. Many tests
 * compare the whole log, so the order and number of events matter as much as their content. The
 * raw server lets a test choose when frames arrive, and some tests hold up the run thread to fix
 * what it finds in one pass. Destroy ends the client, and nothing may be logged after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "framework/encoding/TeskByteList.h"
#include "net/client/TeskNetClient.h"
#include "net/tcp/TCPClient.h"
#include "net/tcp/TCPServer.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

const std::string kConnectStr = "net-client-test";

// A TeskNetClient with its events written to a log:
// "connected", "disconnected:net" / "disconnected:null", "recv:<hex>".
struct ClientUnderTest {
    std::shared_ptr<TeskNetClient> client = std::make_shared<TeskNetClient>();
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    // Holds the thread of the latest connection event. It is shared with the handlers for the same
    // reason as the log: they may outlive the fixture.
    std::shared_ptr<std::thread::id> eventThread = std::make_shared<std::thread::id>();

    ClientUnderTest() {
        // At 600000 ms, or ten minutes, no ping of the client's own gets between the frames that a
        // test reads.
        client->SetTransportSettings(SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 600000; }));
        // The thread id is stored before the line is logged. A test waits for the line and then
        // reads the id, so the other order could show it an old value.
        client->onConnected.Add([log = log, at = eventThread](const NetWorkerPtr&) {
            *at = std::this_thread::get_id();
            log->Add("connected");
        });
        client->onDisconnected.Add([log = log, at = eventThread](const NetWorkerPtr& networker) {
            *at = std::this_thread::get_id();
            log->Add(networker ? "disconnected:net" : "disconnected:null");
        });
        client->onMsgReceived.Add([log = log](const TeskNetPacket& packet) {
            packet._frame->_streamData.ResetPointer();
            log->Add("recv:" + ToHex(packet._frame->_streamData.GetValidBytes()));
        });
    }
    ~ClientUnderTest() { client->Destroy(); }

    // The empty string is the IPv6 address, so there is no other family to try. The last bool is
    // the preference for IPv6.
    void ConnectV4(uint16_t port) { client->Connect(false, "127.0.0.1", "", port, kConnectStr, false, 0); }
    void Send(const std::string& hex) {
        ByteArray data = FromHex(hex);
        client->SendData(data);
    }
};

// A TCPServer that echoes data and logs "data:<hex>" and "left".
struct EchoServer {
    std::shared_ptr<TCPServer> server = std::make_shared<TCPServer>();
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    explicit EchoServer(uint16_t port = 0) {
        server->SetConnectStr(kConnectStr);
        // The server keeps this handler, so a shared pointer in it would make the server own
        // itself and never be freed.
        std::weak_ptr<TCPServer> weak = server;
        // Logs before it echoes. Once the client has its echo, the server's line is already there
        // and a test can read it without waiting.
        server->_byteDataReceived.Add([log = log, weak](const PlayerPtr& player, const FramePtr& frame) {
            log->Add("data:" + ToHex(frame->_streamData.GetValidBytes()));
            if (auto s = weak.lock()) s->SendByteData(player, frame->_streamData.GetValidBytes());
        });
        server->playerDisconnected.Add(
            [log = log](const PlayerPtr&, const NetWorkerPtr&) { log->Add("left"); });
        server->Connect("127.0.0.1", port);
    }
    ~EchoServer() { server->Disconnect(); }
    uint16_t Port() const { return server->GetPort(); }
};

// Plays the server's part of the handshake by hand. The response takes frame id 1, so the tests
// number their own frames from 2.
void AcceptOverRaw(ClientUnderTest& c, RawServer& server) {
    c.ConnectV4(server.Port());
    ASSERT_TRUE(server.AcceptClient(kConnectStr));
    server.Write(WireFrame(VornMsgId::CONNECT_RES, 1, Int64Bytes(9)));
    ASSERT_TRUE(c.log->WaitFor("connected"));
}

// Returns the keys in the node's own order. The retry test compares them with a list that is not
// alphabetical, so JsonNode must keep the order of insertion.
std::vector<std::string> Keys(const JsonNode& node) {
    std::vector<std::string> keys;
    for (const auto& item : node.items()) keys.push_back(item.key());
    return keys;
}

TEST(TeskNetClientTest, ExchangesDataOnItsOwnRunThread) {
    EchoServer echo;
    ClientUnderTest c;
    c.ConnectV4(echo.Port());
    ASSERT_TRUE(c.log->WaitFor("connected"));
    EXPECT_TRUE(c.client->IsConnected());
    EXPECT_FALSE(c.client->IsUseIpv6());
    // Handlers must run on the client's thread and not on the one that called Connect.
    EXPECT_NE(*c.eventThread, std::this_thread::get_id());

    TeskByteList message;
    message.Write(static_cast<uint8_t>(3));
    message.Write(int32_t{1234});
    message.Write(std::string("move"));
    c.client->SendData(message.GetBytes());
    const std::string hex = ToHex(message.GetBytes());
    ASSERT_TRUE(c.log->WaitFor("recv:" + hex));
    EXPECT_EQ(echo.log->Lines(), (std::vector<std::string>{"data:" + hex}));
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"connected", "recv:" + hex}));
}

TEST(TeskNetClientTest, ServerLossRaisesDisconnectedOnce) {
    EchoServer echo;
    ClientUnderTest c;
    c.ConnectV4(echo.Port());
    ASSERT_TRUE(c.log->WaitFor("connected"));
    echo.server->Disconnect();
    ASSERT_TRUE(c.log->WaitFor("disconnected:net"));
    // Destroy comes before the comparison, so that a second event cannot slip in after the log has
    // been read.
    c.client->Destroy();
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"connected", "disconnected:net"}));
    // Losing a connection that was once established does not count as a connect error.
    EXPECT_FALSE(c.client->IsConnectError());
}

TEST(TeskNetClientTest, RefusedIpv6IsRetriedOverIpv4) {
    // Both families are tried on the same port number, so it has to be free on both before one
    // side is blocked and the other is served.
    const uint16_t port = FindPortFreeOnBoth();
    ASSERT_NE(port, 0);
    RefusingPort refusedV6("::1", port);
    ASSERT_TRUE(refusedV6.IsHeld());
    EchoServer echo(port);

    ClientUnderTest c;
    c.client->Connect(false, "127.0.0.1", "::1", port, kConnectStr, true, 0);
    ASSERT_TRUE(c.log->WaitFor("connected"));
    c.client->Destroy();
    // The failed first attempt must stay silent: handlers see one "connected" and no
    // "disconnected".
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"connected"}));
    EXPECT_FALSE(c.client->IsUseIpv6());
    EXPECT_FALSE(c.client->IsConnectError());
    // Information is kept just for the family that failed, so the IPv4 node stays empty.
    EXPECT_FALSE(c.client->GetIpv4ConnectInfoNode());
    auto v6 = c.client->GetIpv6ConnectInfoNode();
    ASSERT_TRUE(v6);
    EXPECT_EQ(Keys(*v6), (std::vector<std::string>{"host", "port", "IPEndPoint", "canResolveHost", "family",
                                                   "EndConnect", "NotConnect"}));
    EXPECT_EQ((*v6)["host"], "::1");
    EXPECT_EQ((*v6)["IPEndPoint"], "[::1]:" + std::to_string(port));
    EXPECT_EQ((*v6)["family"], "InterNetworkV6");
}

TEST(TeskNetClientTest, BothFamiliesRefusedIsAConnectError) {
    const uint16_t port = FindPortFreeOnBoth();
    ASSERT_NE(port, 0);
    RefusingPort refusedV6("::1", port), refusedV4("127.0.0.1", port);
    ASSERT_TRUE(refusedV6.IsHeld() && refusedV4.IsHeld());
    ClientUnderTest c;
    // IPv4 goes first here and IPv6 is the retry. Two failures must still give a single event,
    // raised after the second one.
    c.client->Connect(false, "127.0.0.1", "::1", port, kConnectStr, false, 0);
    ASSERT_TRUE(c.log->WaitFor("disconnected:net"));
    EXPECT_TRUE(c.client->IsConnectError());
    ASSERT_TRUE(c.client->GetIpv4ConnectInfoNode());
    ASSERT_TRUE(c.client->GetIpv6ConnectInfoNode());
    EXPECT_EQ((*c.client->GetIpv4ConnectInfoNode())["family"], "InterNetwork");
    EXPECT_EQ((*c.client->GetIpv6ConnectInfoNode())["NotConnect"], 1);
    c.client->Destroy();
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"disconnected:net"}));
}

TEST(TeskNetClientTest, PreferredFamilyWithoutAddressMakesNoRetry) {
    RefusingPort refused("127.0.0.1", 0);
    ClientUnderTest c;
    // IPv6 is preferred but has no address, so the client goes straight to IPv4. When that is
    // refused nothing is left to retry, and no IPv6 node is written.
    c.client->Connect(false, "127.0.0.1", "", refused.Port(), kConnectStr, true, 0);
    ASSERT_TRUE(c.log->WaitFor("disconnected:net"));
    EXPECT_TRUE(c.client->IsConnectError());
    EXPECT_TRUE(c.client->GetIpv4ConnectInfoNode());
    EXPECT_FALSE(c.client->GetIpv6ConnectInfoNode());

    // The same arguments with a listening server must connect, so the missing preferred address is
    // not an error in itself.
    EchoServer echo;
    ClientUnderTest other;
    other.client->Connect(false, "127.0.0.1", "", echo.Port(), kConnectStr, true, 0);
    EXPECT_TRUE(other.log->WaitFor("connected"));
}

TEST(TeskNetClientTest, NoAddressFailsBeforeConnectReturns) {
    for (bool udp : {false, true}) {
        ClientUnderTest c;
        c.client->Connect(udp, "", "", 1, kConnectStr, true, 0);
        // The log is read without waiting because the event is raised inside Connect, on the
        // calling thread. The networker passed is null, since none was created.
        EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"disconnected:null"})) << udp;
        EXPECT_EQ(*c.eventThread, std::this_thread::get_id());
        EXPECT_TRUE(c.client->IsConnectError());
        EXPECT_FALSE(c.client->GetNetworker());
    }
}

TEST(TeskNetClientTest, DestroySendsDisconnectAndLaterDataIsDropped) {
    RawServer server;
    ClientUnderTest c;
    AcceptOverRaw(c, server);
    c.client->Destroy();
    EXPECT_FALSE(c.client->GetNetworker());
    // Sent after Destroy, these bytes must be dropped: the server finds the DISCONNECT as the
    // first frame and then the end of the stream.
    c.Send("0102");
    auto frame = server.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, VornMsgId::DISCONNECT);
    EXPECT_TRUE(server.WaitForEof());
    // A client that ends itself gets no "disconnected" event.
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"connected"}));
}

// Here Destroy is called on the run thread itself, so it must not wait for that thread to finish.
TEST(TeskNetClientTest, DestroyFromAHandlerEndsTheClient) {
    RawServer server;
    ClientUnderTest c;
    std::weak_ptr<TeskNetClient> weak = c.client;
    auto linesAtReturn = std::make_shared<std::atomic<size_t>>(0);
    // The weak pointer avoids a cycle, as the client owns this handler. The fixture's logging
    // handler was added earlier and has to run first, so that "recv:01" is part of the count taken
    // below.
    c.client->onMsgReceived.Add([weak, log = c.log, linesAtReturn](const TeskNetPacket&) {
        auto self = weak.lock();
        // If the second packet is pending, Destroy delivers it from inside the first call and this
        // handler is entered again with the count still 0. Destroy must therefore bear being
        // called from within itself.
        if (!self || linesAtReturn->load() != 0) return;
        self->Destroy();  // delivers what is pending, inside this call
        *linesAtReturn = log->Lines().size();
    });
    AcceptOverRaw(c, server);
    server.Write(
        Concat({WireFrame(VornMsgId::BYTE_DATA, 2, "01"), WireFrame(VornMsgId::BYTE_DATA, 3, "02")}));
    auto frame = server.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, VornMsgId::DISCONNECT);
    EXPECT_TRUE(server.WaitForEof());
    ASSERT_TRUE(WaitUntil([&] { return linesAtReturn->load() != 0; }));
    EXPECT_FALSE(c.client->GetNetworker());
    auto lines = c.log->Lines();
    // Equal counts mean that nothing was delivered after Destroy returned. The total may be 2 or
    // 3, depending on whether the second packet had arrived by then.
    EXPECT_EQ(lines.size(), linesAtReturn->load());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "connected");
    EXPECT_EQ(lines[1], "recv:01");
}

TEST(TeskNetClientTest, TenSendsFromDifferentThreadsLeaveInOrder) {
    RawServer server("127.0.0.1", 0, 16 * 1024);
    ClientUnderTest c;
    AcceptOverRaw(c, server);
    auto tcp = std::dynamic_pointer_cast<TCPClient>(c.client->GetNetworker());
    ASSERT_TRUE(tcp);
    PlayerPtr peer = tcp->GetNetServer();

    // A frame too large for the socket buffers keeps a send in flight.
    ByteArray large(12 * 1024 * 1024);
    // The pattern repeats after 256 bytes, not within them, so a piece lost or moved by another
    // distance changes the payload: index 36 holds 252 and index 37 holds 259 - 256 = 3.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7);
    c.client->SendData(large);

    std::mutex turnLock;
    std::condition_variable turnChanged;
    int turn = 0;
    std::vector<std::thread> senders;
    // Each thread waits for its number and sends while it holds the lock. The sends thus come from
    // ten threads but in the known order 0 to 9.
    for (int i = 0; i < 10; ++i) {
        senders.emplace_back([&, i] {
            std::unique_lock lock(turnLock);
            turnChanged.wait(lock, [&] { return turn == i; });
            c.client->SendData(Int64Bytes(i));
            ++turn;
            turnChanged.notify_all();
        });
    }
    for (auto& sender : senders) sender.join();
    {
        // The network thread changes this queue too, so it is read under its lock. The large frame
        // is in flight and no longer in the queue, which leaves exactly the ten small ones.
        std::lock_guard lock(peer->_pendingSendLock);
        EXPECT_TRUE(peer->_isSending);
        EXPECT_EQ(peer->_pendingSend.size(), 10u);
    }

    auto first = server.ReadFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->payload, large);
    // Ids must rise strictly in the order on the wire, so an id has to be assigned in the same
    // order as the frame is queued.
    uint64_t lastUniqueId = first->uniqueId;
    for (int i = 0; i < 10; ++i) {
        auto frame = server.ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->id, VornMsgId::BYTE_DATA);
        EXPECT_EQ(ToHex(frame->payload), ToHex(Int64Bytes(i)));
        EXPECT_GT(frame->uniqueId, lastUniqueId);
        lastUniqueId = frame->uniqueId;
    }
}

TEST(TeskNetClientTest, BurstOfTenIsDeliveredInOrder) {
    RawServer server;
    ClientUnderTest c;
    AcceptOverRaw(c, server);
    ByteArray burst;
    std::vector<std::string> expected{"connected"};
    for (int i = 0; i < 10; ++i) {
        // Frame ids run from 2 to 11, after the response with id 1. All ten frames go out in one
        // write, and the log should end with 11 lines, "connected" included.
        burst = Concat({burst, WireFrame(VornMsgId::BYTE_DATA, static_cast<uint64_t>(i + 2), Int64Bytes(i))});
        expected.push_back("recv:" + ToHex(Int64Bytes(i)));
    }
    server.Write(burst);
    ASSERT_TRUE(c.log->WaitForCount(expected.size()));
    EXPECT_EQ(c.log->Lines(), expected);
}

TEST(TeskNetClientTest, DataArrivingWithTheResponseIsDeliveredFirst) {
    RawServer server;
    ClientUnderTest c;
    c.ConnectV4(server.Port());
    // Hold the run thread so that both arrivals wait for the same pass.
    std::mutex holdLock;
    std::condition_variable released;
    bool release = false;
    // The action captures locals by reference. It has to be released before the test ends, or it
    // would wait on objects that are gone.
    c.client->AddPendingAction([&] {
        std::unique_lock lock(holdLock);
        released.wait(lock, [&] { return release; });
    });
    ASSERT_TRUE(server.AcceptClient(kConnectStr));
    auto networker = c.client->GetNetworker();
    ASSERT_TRUE(networker);
    auto dataQueued = std::make_shared<std::atomic<bool>>(false);
    // This handler sits on the networker, below the client's run thread, so it fires while that
    // thread is still held. It shows that the data has arrived, not that it was delivered.
    networker->_byteDataReceived.Add([dataQueued](const PlayerPtr&, const FramePtr&) { *dataQueued = true; });
    server.Write(Concat(
        {WireFrame(VornMsgId::CONNECT_RES, 1, Int64Bytes(9)), WireFrame(VornMsgId::BYTE_DATA, 2, "0D")}));
    // Releasing the thread earlier could give it a pass with the response alone, and "connected"
    // would then come first.
    ASSERT_TRUE(WaitUntil([&] { return dataQueued->load(); }));
    {
        // The flag is set under the lock, so the waiting thread cannot miss the change between its
        // test and its sleep.
        std::lock_guard lock(holdLock);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(c.log->WaitForCount(2));
    // Within one pass packets go out before pending actions. The data therefore precedes
    // "connected", although the response was first on the wire.
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"recv:0d", "connected"}));
}

TEST(TeskNetClientTest, DataArrivingBeforeTheLossIsDeliveredBeforeDisconnected) {
    RawServer server;
    ClientUnderTest c;
    AcceptOverRaw(c, server);
    auto networker = c.client->GetNetworker();
    ASSERT_TRUE(networker);
    // While the first packet is being delivered, the next one and the loss
    // arrive: the run thread has already taken its packets for this pass.
    auto inHandler = std::make_shared<std::atomic<bool>>(false);
    // Blocks the run thread inside the first delivery until GetMe() is null, which shows that the
    // transport has handled the loss. The test for "0a" lets the second packet pass without a
    // wait.
    c.client->onMsgReceived.Add([inHandler, networker](const TeskNetPacket& packet) {
        if (ToHex(packet._frame->_streamData.GetValidBytes()) != "0a") return;
        *inHandler = true;
        WaitUntil([&] { return !networker->GetMe(); });
    });
    server.Write(WireFrame(VornMsgId::BYTE_DATA, 2, "0A"));
    ASSERT_TRUE(WaitUntil([&] { return inHandler->load(); }));
    // Packet and loss arrive together while the run thread is busy. It must look for new packets
    // again before it reports the loss, or "recv:0b" would be late or missing.
    server.Write(Concat({WireFrame(VornMsgId::BYTE_DATA, 3, "0B"), WireFrame(VornMsgId::DISCONNECT, 4)}));
    ASSERT_TRUE(c.log->WaitForCount(4));
    EXPECT_EQ(c.log->Lines(),
              (std::vector<std::string>{"connected", "recv:0a", "recv:0b", "disconnected:net"}));
}

TEST(TeskNetClientTest, FailingHandlerDoesNotStopLaterActions) {
    EchoServer echo;
    ClientUnderTest c;
    // Added after the fixture's handler, so "connected" is logged before the exception is thrown.
    // The run thread must survive the exception to report the later loss.
    c.client->onConnected.Add([](const NetWorkerPtr&) { throw std::runtime_error("handler failed"); });
    c.ConnectV4(echo.Port());
    ASSERT_TRUE(c.log->WaitFor("connected"));
    echo.server->Disconnect();
    EXPECT_TRUE(c.log->WaitFor("disconnected:net"));
}

TEST(TeskNetClientTest, BlockPingOptionReachesTheTransport) {
    RawServer server;
    ClientUnderTest c;
    c.client->SetConnectInfoNode(JsonNode::parse(R"({"isBlockPing":1})"));
    // Replaces the fixture's long interval with 5 ms, so that an unblocked client would ping
    // almost at once. Both options are set before connecting, as the transport is created then.
    c.client->SetTransportSettings(SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 5; }));
    AcceptOverRaw(c, server);
    EXPECT_TRUE(c.client->GetNetworker()->_isBlockPing);
    // Frames are handled in order, so the arrival of the data proves that the ping before it has
    // been processed.
    server.Write(Concat({WireFrame(VornMsgId::PING, 2, Int64Bytes(TeskDateTime::UtcNowTick())),
                         WireFrame(VornMsgId::BYTE_DATA, 3, "EE")}));
    ASSERT_TRUE(c.log->WaitFor("recv:ee"));
    // Several passes of the ping loop.
    auto tcp = std::dynamic_pointer_cast<TCPClient>(c.client->GetNetworker());
    ASSERT_TRUE(tcp);
    const uint64_t checks = tcp->PingChecks();
    ASSERT_TRUE(WaitUntil([&] { return tcp->PingChecks() >= checks + 3; }));
    c.Send("FF");
    auto frame = server.ReadFrame();
    ASSERT_TRUE(frame);
    // The data is the first frame the server reads, so the client has neither answered the ping
    // nor sent one in three more rounds of its loop.
    EXPECT_EQ(frame->id, VornMsgId::BYTE_DATA);
    EXPECT_EQ(ToHex(frame->payload), "ff");
}

TEST(TeskNetClientTest, DestroyRightAfterConnectLeavesNoConnection) {
    // Destroy races with the connect and either may win, so the test is repeated and accepts both
    // outcomes.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RawServer server;
        auto c = std::make_unique<ClientUnderTest>();
        c->ConnectV4(server.Port());
        c->client->Destroy();
        // Either nothing connects, or what connected is closed again.
        if (server.Accept(100ms)) {
            EXPECT_TRUE(server.WaitForEof()) << attempt;
        }
        EXPECT_TRUE(c->log->Lines().empty());
    }
}

TEST(TeskNetClientTest, AcceptedOverIpv6) {
    auto server = std::make_shared<TCPServer>();
    server->SetConnectStr(kConnectStr);
    server->Connect("::1", 0);
    EXPECT_TRUE(server->IsIpv6());
    ClientUnderTest c;
    c.client->Connect(false, "127.0.0.1", "::1", server->GetPort(), kConnectStr, true, 0);
    ASSERT_TRUE(c.log->WaitFor("connected"));
    EXPECT_TRUE(c.client->IsUseIpv6());
    // The preferred family succeeded at the first attempt, so no failure information was recorded
    // for it.
    EXPECT_FALSE(c.client->GetIpv6ConnectInfoNode());
    server->Disconnect();
}

TEST(TeskNetClientTest, DestroyDuringTheFirstAttemptStartsNoRetry) {
    const uint16_t port = FindPortFreeOnBoth();
    ASSERT_NE(port, 0);
    RawServer silentV6("::1", port);  // accepts but never answers
    RawServer otherV4("127.0.0.1", port);
    auto c = std::make_unique<ClientUnderTest>();
    c->client->Connect(false, "127.0.0.1", "::1", port, kConnectStr, true, 0);
    ASSERT_TRUE(silentV6.AcceptClient(kConnectStr));
    std::weak_ptr<TeskNetClient> weak = c->client;
    // Keeps the log beyond the fixture, so it can still be read after the reset.
    auto log = c->log;
    c.reset();  // Destroy, then the last owner's reference goes
    // A retry would keep a run thread, and with it the client, alive.
    EXPECT_TRUE(WaitUntil([&] { return weak.expired(); }));
    // An attempt on the IPv4 listener would be the retry that Destroy has to prevent.
    EXPECT_FALSE(otherV4.Accept(100ms));
    EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
