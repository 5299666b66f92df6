/*
 * Runs a real TCPClient against a raw socket server that the test scripts frame by frame. The
 * client's events go to a log, and tests wait on that log because the events come from network
 * threads. Most tests first complete the handshake through Accept, where the server answers the
 * connect request with a network id, and then send frames or close the connection. The ping tests
 * replace the clock with a manual one, so time passes only when they advance it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/encoding/TeskEndian.h"
#include "net/tcp/TCPClient.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

const std::string kConnectStr = "tcp-client-test";

// A TCPClient with its events written to a log:
// "accepted", "disconnected", "connectError", "data:<hex>".
struct ClientUnderTest {
    std::shared_ptr<TCPClient> client;
    // Shared with the handlers, which may still run on network threads
    // while the fixture goes away.
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    explicit ClientUnderTest(NetWorkerSettings settings = Quiet()) {
        client = std::make_shared<TCPClient>(std::move(settings));
        client->SetConnectStr(kConnectStr);
        client->serverAccepted.Add([log = log](const NetWorkerPtr&) { log->Add("accepted"); });
        client->disconnected.Add([log = log](const NetWorkerPtr&) { log->Add("disconnected"); });
        client->_onConnectError.Add([log = log](const NetWorkerPtr&) { log->Add("connectError"); });
        client->_byteDataReceived.Add([log = log](const PlayerPtr&, const FramePtr& frame) {
            log->Add("data:" + ToHex(frame->_streamData.GetValidBytes()));
        });
    }
    // Also runs after tests that have disconnected already; a second Disconnect raises no further
    // event.
    ~ClientUnderTest() { client->Disconnect(); }

    // No pings unless a test asks for them.
    static NetWorkerSettings Quiet() {
        // Ten minutes, far longer than a test runs, so a ping cannot slip in between the frames a
        // test expects.
        return SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 600000; });
    }

    void Connect(uint16_t port, const std::string& host = "127.0.0.1") { client->Connect(host, port, 0); }

    void SendData(const std::string& hex) {
        ByteArray payload = FromHex(hex);
        client->SendAsync(
            std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, client->GetNewUniqueMsgId(), payload, true));
    }
};

// Connects the client to the server and completes the handshake.
void Accept(ClientUnderTest& c, RawServer& server, uint64_t networkId = 42) {
    // Plays the server's part of the handshake. It returns once the client has raised its accepted
    // event, so frames written afterwards reach an accepted connection.
    c.Connect(server.Port());
    ASSERT_TRUE(server.AcceptClient(kConnectStr));
    server.Write(WireFrame(VornMsgId::CONNECT_RES, 1, Int64Bytes(static_cast<int64_t>(networkId))));
    ASSERT_TRUE(c.log->WaitFor("accepted"));
}

// Keeps the node's own order, so comparing the result also checks the order in which the connect
// steps were noted.
std::vector<std::string> Keys(const JsonNode& node) {
    std::vector<std::string> keys;
    for (const auto& item : node.items()) keys.push_back(item.key());
    return keys;
}

TEST(TCPClientTest, ConnectRequestIs45BytesAndResponseAccepts) {
    RawServer server;
    ClientUnderTest c;
    c.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    ByteArray request;
    // A 13-byte header and a 32-byte payload. The header is the type byte 01, the unique id 1 in
    // eight bytes and the payload length 0x20 = 32. The payload is the token length 0x1c = 28
    // followed by the 28 characters of the token.
    ASSERT_TRUE(server.ReadExact(45, request));
    EXPECT_EQ(ToHex(std::span(request).first(17)), "010100000000000000200000001c000000");
    EXPECT_EQ(std::string(request.begin() + 17, request.end()), TokenOf(kConnectStr));

    // Bytes after the network id are ignored.
    server.Write(WireFrame(VornMsgId::CONNECT_RES, 1, Concat({Int64Bytes(42), FromHex("FFFF")})));
    ASSERT_TRUE(c.log->WaitFor("accepted"));
    PlayerPtr me = c.client->GetMe();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->_networkId, 42u);
    EXPECT_TRUE(me->_isConnected);
    // The player object for the client itself carries the local port of the socket, not the
    // server's.
    EXPECT_EQ(me->GetPort(), c.client->GetPort());
    EXPECT_NE(c.client->GetPort(), 0);
    EXPECT_FALSE(c.client->IsIpv6());

    JsonNode info = c.client->GetConnectInfoNode();
    EXPECT_EQ(Keys(info),
              (std::vector<std::string>{"host", "port", "IPEndPoint", "canResolveHost", "family",
                                        "EndConnect", "clientAddr", "canCreateSocket", "SendConnect"}));
    EXPECT_EQ(info["host"], "127.0.0.1");
    EXPECT_EQ(info["port"], server.Port());
    EXPECT_EQ(info["IPEndPoint"], "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(info["canResolveHost"], 1);
    EXPECT_EQ(info["family"], "InterNetwork");
    // EndConnect is a string while SendConnect is a number; the comparison tells the two apart.
    EXPECT_EQ(info["EndConnect"], "1");
    EXPECT_EQ(info["clientAddr"], "127.0.0.1:" + std::to_string(c.client->GetPort()));
    EXPECT_EQ(info["canCreateSocket"], 1);
    EXPECT_EQ(info["SendConnect"], 1);

    // Data in both directions; the first data frame has unique id 2.
    server.Write(WireFrame(VornMsgId::BYTE_DATA, 2, "0A0B"));
    EXPECT_TRUE(c.log->WaitFor("data:0a0b"));
    c.SendData("C0FFEE");
    auto frame = server.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, VornMsgId::BYTE_DATA);
    EXPECT_EQ(frame->uniqueId, 2u);
    EXPECT_EQ(ToHex(frame->payload), "c0ffee");
}

TEST(TCPClientTest, RefusedConnectReportsNotConnect) {
    RefusingPort refused("127.0.0.1", 0);
    ASSERT_TRUE(refused.IsHeld());
    const uint16_t port = refused.Port();

    ClientUnderTest c;
    c.Connect(port);
    ASSERT_TRUE(c.log->WaitFor("connectError"));
    JsonNode info = c.client->GetConnectInfoNode();
    // The name was resolved but the connect failed, so the entries end with NotConnect, and
    // clientAddr and the later steps are absent.
    EXPECT_EQ(Keys(info), (std::vector<std::string>{"host", "port", "IPEndPoint", "canResolveHost", "family",
                                                    "EndConnect", "NotConnect"}));
    EXPECT_EQ(info["NotConnect"], 1);
    // A connection that never came up reports the connect error alone.
    EXPECT_EQ(c.log->Count("disconnected"), 0u);
    EXPECT_FALSE(c.client->GetNetServer());
}

TEST(TCPClientTest, UnansweredConnectTimesOut) {
    UnansweredPort silent;
    // The test needs a connect that stays pending, and not every kernel provides one, so it is
    // skipped where that fails.
    if (!silent.IsReady()) GTEST_SKIP() << "this kernel answered every connect";
    ClientUnderTest c(SettingsWith([](NetWorkerSettings& s) {
        s.pingIntervalMs = 600000;
        s.connectTimeoutMs = 200;
    }));
    // Taken before Connect, so the measured time covers the whole timeout. Only a lower bound is
    // checked, because a busy machine may report later.
    auto start = std::chrono::steady_clock::now();
    c.Connect(silent.Port());
    ASSERT_TRUE(c.log->WaitFor("connectError"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    JsonNode info = c.client->GetConnectInfoNode();
    // Timeout stands where a finished connect would have put EndConnect.
    EXPECT_EQ(Keys(info), (std::vector<std::string>{"host", "port", "IPEndPoint", "canResolveHost", "family",
                                                    "Timeout"}));
    EXPECT_EQ(info["Timeout"], "1");
    // The cancelled connect completes later and must not report again.
    EXPECT_FALSE(c.log->WaitFor("disconnected", 100ms));
    EXPECT_EQ(c.log->Count("connectError"), 1u);
}

TEST(TCPClientTest, DisconnectFromServerDropsFramesBehindIt) {
    RawServer server;
    ClientUnderTest c;
    Accept(c, server);
    // Sent in one write, so the last frame may already be in the client's buffer when it handles
    // the DISCONNECT. It must still be dropped.
    server.Write(Concat({WireFrame(VornMsgId::BYTE_DATA, 2, "01"), WireFrame(VornMsgId::DISCONNECT, 3),
                         WireFrame(VornMsgId::BYTE_DATA, 4, "03")}));
    ASSERT_TRUE(c.log->WaitFor("disconnected"));
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"accepted", "data:01", "disconnected"}));
    EXPECT_TRUE(server.WaitForEof());
    // Me is dropped right after the event.
    EXPECT_TRUE(WaitUntil([&] { return !c.client->GetMe(); }));
    EXPECT_FALSE(c.client->IsBound());
}

TEST(TCPClientTest, ServerClosingMidFrameDisconnectsWithoutDelivering) {
    RawServer server;
    ClientUnderTest c;
    Accept(c, server);
    // The header announces ten bytes but four follow, so the frame can never be completed and no
    // data event may appear.
    server.Write(Concat({WireHeader(VornMsgId::BYTE_DATA, 2, 10), FromHex("01020304")}));
    server.CloseConnection();
    ASSERT_TRUE(c.log->WaitFor("disconnected"));
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"accepted", "disconnected"}));
}

TEST(TCPClientTest, FramesArrivingByteByByteAndInOneBurst) {
    RawServer server;
    ClientUnderTest c;
    Accept(c, server);
    ByteArray stream;
    std::vector<std::string> expected{"accepted"};
    for (int i = 0; i < 10; ++i) {
        // Gives each frame its own payload (0, 1001, 2002 and so on), so a lost or swapped frame
        // shows in the log.
        ByteArray payload = Int64Bytes(i * 1000 + i);
        stream = Concat({stream, WireFrame(VornMsgId::BYTE_DATA, static_cast<uint64_t>(i + 2), payload)});
        expected.push_back("data:" + ToHex(payload));
    }
    // First one write per byte, which splits headers and payloads at each position, then the same
    // ten frames at once, so that one read can hold several.
    for (uint8_t byte : stream) server.Write(std::span(&byte, 1));
    server.Write(stream);
    for (size_t i = 1; i <= 10; ++i) expected.push_back(expected[i]);
    ASSERT_TRUE(c.log->WaitForCount(expected.size()));
    EXPECT_EQ(c.log->Lines(), expected);
}

TEST(TCPClientTest, OversizedAnnouncedLengthDropsTheConnection) {
    // The announced lengths are far above the limit, one byte above it, and negative.
    struct Case {
        const char* name;
        int32_t maxFrameSize;
        int32_t announced;
    } cases[] = {
        {"DefaultLimit", 16 * 1024 * 1024, INT32_MAX}, {"OwnLimit", 100, 101}, {"Negative", 100, -5}};
    for (const Case& k : cases) {
        RawServer server;
        ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) {
            s.pingIntervalMs = 600000;
            s.maxFrameSize = k.maxFrameSize;
        }));
        Accept(c, server);
        // A payload of exactly 100 bytes is still delivered, so the limit itself is allowed and
        // 101 is the first length refused.
        if (k.maxFrameSize == 100) {
            server.Write(WireFrame(VornMsgId::BYTE_DATA, 2, ByteArray(100, 0xAB)));
            ASSERT_TRUE(c.log->WaitFor("data:" + ToHex(ByteArray(100, 0xAB)))) << k.name;
        }
        // Just the header is sent. The client has to act on the announced length, without waiting
        // for a payload.
        server.Write(WireHeader(VornMsgId::BYTE_DATA, 3, k.announced));
        EXPECT_TRUE(c.log->WaitFor("disconnected")) << k.name;
        EXPECT_TRUE(server.WaitForEof()) << k.name;
    }
}

TEST(TCPClientTest, ShortPingOrPongDropsTheConnection) {
    for (VornMsgId id : {VornMsgId::PING, VornMsgId::PONG}) {
        RawServer server;
        ClientUnderTest c;
        Accept(c, server);
        // Both kinds carry an eight-byte tick value, and four bytes are too few to read one.
        server.Write(WireFrame(id, 2, "01020304"));
        EXPECT_TRUE(c.log->WaitFor("disconnected")) << static_cast<int>(id);
        EXPECT_TRUE(server.WaitForEof());
    }
}

// Closed after the TCP connect but before acceptance: neither event.
TEST(TCPClientTest, AnswersOtherThanAcceptanceCloseSilently) {
    struct Case {
        const char* name;
        // Two bytes where the network id needs eight.
        ByteArray answer;
    } cases[] = {{"ResponseWithoutNetworkId", WireFrame(VornMsgId::CONNECT_RES, 1, "0102")},
                 {"Disconnect", WireFrame(VornMsgId::DISCONNECT, 1)}};
    for (const Case& k : cases) {
        RawServer server;
        ClientUnderTest c;
        c.Connect(server.Port());
        ASSERT_TRUE(server.AcceptClient(kConnectStr)) << k.name;
        server.Write(k.answer);
        EXPECT_TRUE(server.WaitForEof()) << k.name;
        // Waits until the client has let go of the connection, so the log is checked after the
        // closing work and not too early.
        EXPECT_TRUE(WaitUntil([&] { return !c.client->GetNetServer(); })) << k.name;
        EXPECT_TRUE(c.log->Lines().empty()) << k.name;
    }
}

TEST(TCPClientTest, RepeatedConnectResponseIsIgnored) {
    RawServer server;
    ClientUnderTest c;
    Accept(c, server, 5);
    // The data frame serves as a marker: frames are handled in order, so once 77 arrives the
    // second response has been dealt with.
    server.Write(Concat(
        {WireFrame(VornMsgId::CONNECT_RES, 2, Int64Bytes(6)), WireFrame(VornMsgId::BYTE_DATA, 3, "77")}));
    ASSERT_TRUE(c.log->WaitFor("data:77"));
    EXPECT_EQ(c.log->Count("accepted"), 1u);
    // The id from the first response stays; 6 must not replace it.
    EXPECT_EQ(c.client->GetMe()->_networkId, 5u);
}

TEST(TCPClientTest, LeavingSendsDisconnectThenCloses) {
    RawServer server;
    ClientUnderTest c;
    Accept(c, server);
    c.client->SendDisconnect(nullptr);
    // Called straight after queuing the DISCONNECT frame, which still has to reach the server
    // before the socket closes.
    c.client->Disconnect();
    // Read without waiting, so the event must have been raised by the time Disconnect returns.
    EXPECT_EQ(c.log->Lines(), (std::vector<std::string>{"accepted", "disconnected"}));
    auto frame = server.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, VornMsgId::DISCONNECT);
    // The connect request used unique id 1, so this is the client's second frame.
    EXPECT_EQ(frame->uniqueId, 2u);
    EXPECT_TRUE(frame->payload.empty());
    EXPECT_TRUE(server.WaitForEof());
    // Closing twice and sending afterwards change nothing.
    c.client->Disconnect();
    c.SendData("01");
    c.client->SendDisconnect(nullptr);
    EXPECT_EQ(c.log->Count("disconnected"), 1u);
}

TEST(TCPClientTest, TestShutdownLetsTheReadSideSeeTheEnd) {
    RawServer server;
    ClientUnderTest c;
    Accept(c, server);
    c.client->TestShutdown();
    EXPECT_TRUE(c.log->WaitFor("disconnected"));
    EXPECT_TRUE(server.WaitForEof());
}

TEST(TCPClientTest, PingIsAnsweredWithTheSameTicks) {
    RawServer server;
    ClientUnderTest c;
    Accept(c, server);
    const int64_t ticks = TeskDateTime::UnixEpochTick + 123456789;
    server.Write(WireFrame(VornMsgId::PING, 2, Int64Bytes(ticks)));
    auto pong = server.ReadFrame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->id, VornMsgId::PONG);
    // The payload comes back byte for byte, so the sender can work out the round trip from its own
    // ticks.
    EXPECT_EQ(ToHex(pong->payload), ToHex(Int64Bytes(ticks)));
}

// Pings of an idle connection leave more than one and at most two intervals
// apart. The loop reads the time from a manual clock that the test moves a
// quarter interval at a time, so where each ping falls does not depend on how
// busy the machine is; each ping carries the tick at which it left.
TEST(TCPClientTest, IdleConnectionPingsEveryOneToTwoIntervals) {
    constexpr int32_t intervalMs = 20;
    // The interval in clock ticks, the unit that the ping payload uses.
    constexpr int64_t intervalTicks = int64_t{intervalMs} * TeskDateTime::TicksPerMillisecond;
    auto clock = std::make_shared<TeskManualClock>(TeskDateTime::FromParts(2024, 1, 1));
    RawServer server;
    ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) {
        s.pingIntervalMs = intervalMs;
        s.clock = clock;
    }));
    Accept(c, server);
    // The loop has started and taken the time of its last send.
    ASSERT_TRUE(WaitUntil([&] { return c.client->PingChecks() >= 1; }));
    const int64_t start = clock->UtcNowTick();
    for (int step = 0; step < 16; ++step) {
        // One check may have read the clock just before it moved. After two more, at least one has
        // seen the new time, so no step can be skipped.
        const uint64_t checks = c.client->PingChecks();
        clock->Advance(std::chrono::milliseconds(intervalMs / 4));
        ASSERT_TRUE(WaitUntil([&] { return c.client->PingChecks() >= checks + 2; }));
    }
    // Four intervals of idle time: a ping after each interval and a quarter.
    int64_t last = start;
    for (int i = 0; i < 3; ++i) {
        auto ping = server.ReadFrame();
        ASSERT_TRUE(ping);
        ASSERT_EQ(ping->id, VornMsgId::PING) << "frame " << i;
        const int64_t sent = TeskEndian::Load<int64_t>(ping->payload.data());
        // A ping is due once more than the interval has passed. At 20 ms it is not sent yet; the
        // next step, at 25 ms, sends it.
        EXPECT_GT(sent - last, intervalTicks) << "ping " << i;
        EXPECT_LE(sent - last, 2 * intervalTicks) << "ping " << i;
        last = sent;
    }
    // Pings leave at 25, 50 and 75 ms. The clock stops at 80 ms, before a fourth would be due at
    // 100.
    EXPECT_EQ(last, start + 3 * (intervalTicks + intervalTicks / 4));
}

// With a manual clock the ping loop sees time only when the test moves it.
TEST(TCPClientTest, DataPostponesThePing) {
    auto clock = std::make_shared<TeskManualClock>(TeskDateTime::FromParts(2024, 1, 1));
    RawServer server;
    ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) {
        s.pingIntervalMs = 20;
        s.clock = clock;
    }));
    Accept(c, server);
    for (int i = 0; i < 6; ++i) {
        const uint64_t checks = c.client->PingChecks();
        // Each step is shorter than the 20 ms interval, but the six add up to 90 ms. Without the
        // data restarting the wait, pings would appear among the frames read below.
        clock->Advance(15ms);
        c.SendData("0" + std::to_string(i));
        // The loop has looked at least once after the step.
        ASSERT_TRUE(WaitUntil([&] { return c.client->PingChecks() >= checks + 2; }));
    }
    for (int i = 0; i < 6; ++i) {
        auto frame = server.ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->id, VornMsgId::BYTE_DATA) << "frame " << i;
    }
    // One millisecond more than the interval since the last data frame, so now a ping is due.
    clock->Advance(21ms);
    auto ping = server.ReadFrame();
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->id, VornMsgId::PING);
    EXPECT_EQ(TeskEndian::Load<int64_t>(ping->payload.data()), clock->UtcNowTick());
}

TEST(TCPClientTest, BlockedPingNeitherPingsNorAnswers) {
    auto clock = std::make_shared<TeskManualClock>(TeskDateTime::FromParts(2024, 1, 1));
    RawServer server;
    ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) {
        s.pingIntervalMs = 10;
        s.clock = clock;
    }));
    // Set before connecting, so the ping loop never runs with pings allowed.
    c.client->_isBlockPing = true;
    Accept(c, server);
    clock->Advance(std::chrono::hours(1));
    // The data frame follows the ping, so seeing it in the log proves that the ping was already
    // handled.
    server.Write(Concat({WireFrame(VornMsgId::PING, 2, Int64Bytes(clock->UtcNowTick())),
                         WireFrame(VornMsgId::BYTE_DATA, 3, "AA")}));
    ASSERT_TRUE(c.log->WaitFor("data:aa"));
    const uint64_t checks = c.client->PingChecks();
    // Gives the loop several looks at a clock that is an hour ahead, far past the 10 ms interval.
    ASSERT_TRUE(WaitUntil([&] { return c.client->PingChecks() >= checks + 3; }));
    c.SendData("BB");
    auto frame = server.ReadFrame();
    ASSERT_TRUE(frame);
    // The first frame the server reads after the handshake is the test's own data; a ping or pong
    // sent earlier would have come before it.
    EXPECT_EQ(frame->id, VornMsgId::BYTE_DATA);
    EXPECT_EQ(ToHex(frame->payload), "bb");
}

}  // namespace
