/*
 * Runs a real UDPClient over loopback against RawUdpPeer, which plays the server datagram by
 * datagram, and checks both what the client sends and which events it raises. Tests that need a
 * connection call Accept first; it answers the connect request, waits for the accepted event and
 * returns the client's end point for later datagrams. Events are raised on transport threads and
 * go to a shared EventLog that the tests poll. To show that something did not happen, several
 * tests send one more valid frame and wait for it, since datagrams are handled in order. Time
 * comes from the real clock, a sped-up one or one moved by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/encoding/TeskEndian.h"
#include "framework/util/TeskClock.h"
#include "net/core/NetConstants.h"
#include "net/udp/UDPClient.h"
#include "net/udp/UdpTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;
using namespace UdpTest;

namespace {

// The client gets this string through SetConnectStr and the connect request test derives the
// expected token from it, so both must use this one constant.
const std::string kConnectStr = "udp-client-test";

// A UDPClient with its events written to a log: "accepted",
// "disconnected", "connectError", "data:<hex>", "ping", "pong".
struct ClientUnderTest {
    std::shared_ptr<UDPClient> client;
    // Shared with the handlers, which may still run on transport threads
    // while the test ends.
    std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
    // Bound to the object that events points to, so events must be declared before it and must not
    // be pointed elsewhere later.
    EventLog& log = *events;

    // Handlers are attached here, before a test calls Connect, so no early event is missed. A test
    // that passes its own settings replaces Quiet and must raise the ping interval itself if pings
    // would disturb it.
    explicit ClientUnderTest(NetWorkerSettings settings = Quiet()) {
        client = std::make_shared<UDPClient>(std::move(settings));
        client->SetConnectStr(kConnectStr);
        // This local shared_ptr hides the member reference. The handlers capture it by value and
        // so keep the log alive by themselves; going through the member would tie them to this
        // object, which may be gone when a late event fires.
        auto log = events;
        client->serverAccepted.Add([log](const NetWorkerPtr&) { log->Add("accepted"); });
        client->disconnected.Add([log](const NetWorkerPtr&) { log->Add("disconnected"); });
        client->_onConnectError.Add([log](const NetWorkerPtr&) { log->Add("connectError"); });
        client->_byteDataReceived.Add([log](const PlayerPtr&, const FramePtr& frame) {
            log->Add("data:" + ToHex(frame->_streamData.GetValidBytes()));
        });
    }
    // Closes the connection also when an ASSERT ends the test early. If the test has called
    // Disconnect already, this second call sends and raises nothing more.
    ~ClientUnderTest() { client->Disconnect(); }

    // 600000 ms are ten minutes, so on the real clock no ping slips in between the datagrams a
    // test reads.
    static NetWorkerSettings Quiet() {
        return SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 600000; });
    }

    // Takes a fresh unique id for each call, so two calls with the same payload are still two
    // frames to the receiver. The sequence id of a reliable frame is not part of the payload; the
    // transport appends it.
    void SendData(std::span<const uint8_t> payload, bool reliable) {
        client->Send(
            std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, client->GetNewUniqueMsgId(), payload, false),
            reliable);
    }
};

// Works for each packet of a frame: after the flags (1 byte) and the order id (4) come the message
// id (1) and the unique id (8), 14 bytes in all. In packet 0 those last nine bytes are already the
// start of the frame. The size is tested first so that MsgIdOf is not applied to a shorter
// datagram.
bool IsMsg(const Datagram& d, VornMsgId id) {
    return d.bytes.size() >= 14 && MsgIdOf(d.bytes) == id;
}

// Connects the client to the raw server and completes the handshake; returns
// the client's end point.
IPEndPoint Accept(ClientUnderTest& c, RawUdpPeer& server, uint64_t networkId = 42) {
    // gtest's ASSERT macros need a function returning void, so EXPECT is used. Without a request
    // the result is an empty end point, and the calling test goes on with the failure recorded.
    EXPECT_TRUE(c.client->Connect("127.0.0.1", server.Port(), 0));
    auto request = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::CONNECT_REQ); });
    EXPECT_TRUE(request.has_value());
    if (!request) return {};
    server.SendTo(ConnectResponseDatagram(networkId), request->from);
    // The response is handled on a transport thread. Without this wait a test could send data or
    // call GetMe before the client is connected.
    EXPECT_TRUE(c.log.WaitFor("accepted"));
    return request->from;
}

// --- Connecting --------------------------------------------------------------

TEST(UDPClientTest, ConnectRequestIsOneUnreliablePacketRepeatedWithTheNextUniqueId) {
    auto clock = std::make_shared<ScaledClock>(5.0);
    ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) { s.clock = clock; }));
    RawUdpPeer server;
    ASSERT_TRUE(c.client->Connect("127.0.0.1", server.Port(), 0));

    auto first = server.Receive();
    ASSERT_TRUE(first);
    // 5 header bytes, then the 45-byte frame: id 1, unique id 0, length 32,
    // then the token as a string.
    const std::string token = TokenOf(kConnectStr);
    // A string travels as a 4-byte length followed by its bytes. The frame length 32 is thus 4 +
    // 28 token bytes, and the whole frame has 13 + 32 = 45 bytes.
    ByteArray payload(4);
    TeskEndian::Store(payload.data(), static_cast<int32_t>(token.size()));
    payload.insert(payload.end(), token.begin(), token.end());
    EXPECT_EQ(ToHex(first->bytes), ToHex(SinglePacket(2, WireFrame(VornMsgId::CONNECT_REQ, 0, payload))));

    // The repeat comes 2 s later and carries the networker's next unique id.
    const int64_t firstAt = clock->AppTimeMs();
    auto repeat = server.Receive(5s);
    ASSERT_TRUE(repeat);
    // firstAt is read only after the first datagram has arrived, so the measured gap can fall
    // below 2000 ms; a late timer makes it longer.
    EXPECT_GE(clock->AppTimeMs() - firstAt, 1500);
    EXPECT_LE(clock->AppTimeMs() - firstAt, 4000);
    // Unique id 1 shows that the repeat is a new frame. A reliable packet that is sent again keeps
    // its id and all its bytes.
    EXPECT_EQ(ToHex(repeat->bytes), ToHex(SinglePacket(2, WireFrame(VornMsgId::CONNECT_REQ, 1, payload))));

    // The server has not answered, so these entries come from the attempt alone.
    const JsonNode info = c.client->GetConnectInfoNode();
    EXPECT_EQ(info["host"], "127.0.0.1");
    EXPECT_EQ(info["canResolveHost"], 1);
    EXPECT_EQ(info["family"], "InterNetwork");
    EXPECT_EQ(info["canCreateSocket"], 1);
    EXPECT_EQ(info["SendConnect"], 1);
    EXPECT_EQ(info["TimeoutTimer"], 1);
}

TEST(UDPClientTest, ConnectErrorComesTenToTwelveSecondsAfterTheStart) {
    // 5 clock seconds pass per real second: the test takes about 2.2 s.
    auto clock = std::make_shared<ScaledClock>(5.0);
    ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) {
        s.clock = clock;
        s.pingIntervalMs = 600000;
    }));
    RawUdpPeer silent;
    // 0 means that no error has come yet. The value is atomic and shared because the handler runs
    // on a transport thread and may outlive the locals of the test.
    auto errorAt = std::make_shared<std::atomic<int64_t>>(0);
    c.client->_onConnectError.Add([errorAt, clock](const NetWorkerPtr&) { *errorAt = clock->AppTimeMs(); });

    // Read before Connect, so that elapsed covers the whole attempt and cannot come out shorter
    // than the client's own waiting time.
    const int64_t start = clock->AppTimeMs();
    ASSERT_TRUE(c.client->Connect("127.0.0.1", silent.Port(), 0));
    ASSERT_TRUE(WaitUntil([&] { return *errorAt != 0; }));
    const int64_t elapsed = *errorAt - start;
    EXPECT_GE(elapsed, 10000);
    // The 500 ms beyond twelve seconds are clock time, which is 100 ms of real time for a late
    // timer or handler.
    EXPECT_LE(elapsed, 12500);

    // The requests have queued up in the socket during the wait and are counted afterwards. The
    // attempt is over by now, so the first 50 ms without a datagram means that the queue is empty.
    int requests = 0;
    while (silent.Receive(50ms)) ++requests;
    // The first request, then one every 2 s until the deadline (fewer when
    // the machine stalls the timer).
    EXPECT_GE(requests, 3);
    // One request at the start and repeats at 2, 4, 6, 8, 10 and 12 s make 7.
    EXPECT_LE(requests, 7);
    EXPECT_EQ(c.client->GetConnectInfoNode()["Timeout"], 1);
    // A client that was never accepted reports connectError and not disconnected.
    EXPECT_EQ(c.log.Count("disconnected"), 0u);
    EXPECT_FALSE(c.client->GetServer());
}

TEST(UDPClientTest, ClientPortWishIsTriedFirstThenTheNineAfterIt) {
    RawUdpPeer server;
    RawUdpPeer taken;  // holds a port so that the client must take the next
    ClientUnderTest c;
    // The third argument is the wished local port. If taken holds 50000, the client may end up on
    // 50001 to 50009; the test accepts each of them, since other programs may hold some.
    ASSERT_TRUE(c.client->Connect("127.0.0.1", server.Port(), taken.Port()));
    auto request = server.Receive();
    ASSERT_TRUE(request);
    EXPECT_GT(request->from.Port, taken.Port());
    EXPECT_LE(request->from.Port, taken.Port() + 9);
    // GetPort must give the port that was really bound, not the one asked for.
    EXPECT_EQ(c.client->GetPort(), request->from.Port);
}

TEST(UDPClientTest, RepeatedConnectResponseIsIgnored) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server, 42);
    PlayerPtr me = c.client->GetMe();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->_networkId, 42u);
    EXPECT_EQ(me->GetPort(), c.client->GetPort());

    // Network id 99 differs from the accepted 42. If this response were applied, there would be a
    // second accepted event or a new player object. The data frame behind it is the marker: once
    // it is logged, the response has been handled.
    server.SendTo(ConnectResponseDatagram(99, 2), client);
    server.SendTo(SinglePacket(2, WireFrame(VornMsgId::BYTE_DATA, 3, "0A")), client);
    ASSERT_TRUE(c.log.WaitFor("data:0a"));
    EXPECT_EQ(c.log.Count("accepted"), 1u);
    EXPECT_EQ(c.client->GetMe(), me);
}

TEST(UDPClientTest, DatagramsFromOtherEndPointsOrShorterThanTheHeaderAreIgnored) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server);
    // The stranger has the same address but another port, so the client must compare the whole end
    // point. If its DISCONNECT counted, the connection would close and CC would not be delivered.
    RawUdpPeer stranger;
    stranger.SendTo(SinglePacket(2, WireFrame(VornMsgId::BYTE_DATA, 5, "BB")), client);
    stranger.SendTo(SinglePacket(2, WireFrame(VornMsgId::DISCONNECT, 6)), client);
    // Lengths 0 to 13 are all those below the 14-byte header, the empty datagram included. They
    // come from the real server, so the check of the sender does not stop them.
    for (size_t length = 0; length < 14; ++length) server.SendTo(ByteArray(length, 0x05), client);
    server.SendTo(SinglePacket(2, WireFrame(VornMsgId::BYTE_DATA, 7, "CC")), client);
    ASSERT_TRUE(c.log.WaitFor("data:cc"));
    EXPECT_EQ(c.log.Count("data:bb"), 0u);
    EXPECT_EQ(c.log.Count("disconnected"), 0u);
}

// --- Packet layout on the wire ---------------------------------------------------

struct LayoutCase {
    // Becomes part of the test's name, where gtest allows only letters, digits and underscores.
    const char* name;
    // Payload bytes alone, without frame header and sequence id.
    size_t payload;
    bool reliable;
    // Expected lengths in sending order. Their number also tells the test which packet must carry
    // the last flag.
    std::vector<size_t> datagramSizes;
};

class UDPClientLayoutTest : public testing::TestWithParam<LayoutCase> {};

// Packet 0 has 5 header bytes and room for 503 frame bytes; each later packet has 14 and room for
// 494. The test strips the headers, joins the rest and compares it with the whole frame, so a byte
// lost or doubled at a cut shows up.
TEST_P(UDPClientLayoutTest, FrameIsCutIntoPacketsOfAtMost508Bytes) {
    const LayoutCase& param = GetParam();
    ClientUnderTest c;
    RawUdpPeer server;
    Accept(c, server);
    c.SendData(NumberedPayload(7, param.payload), param.reliable);

    uint64_t uniqueId = 0;
    ByteArray frameBytes;
    std::vector<size_t> sizes;
    for (size_t i = 0; i < param.datagramSizes.size(); ++i) {
        auto d = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); });
        ASSERT_TRUE(d);
        sizes.push_back(d->bytes.size());
        const bool last = i + 1 == param.datagramSizes.size();
        // Bit 0 marks a reliable packet and bit 1 the last one of its frame. The three packets of
        // the 987-byte case therefore carry 1, 1 and 3.
        EXPECT_EQ(FlagsOf(d->bytes), (param.reliable ? 1 : 0) | (last ? 2 : 0));
        EXPECT_EQ(OrderIdOf(d->bytes), static_cast<int32_t>(i));
        // The client chooses the id, so it is learned from packet 0. The later packets must repeat
        // it, because the receiver groups packets by it.
        if (i == 0) uniqueId = UniqueIdOf(d->bytes);
        EXPECT_EQ(UniqueIdOf(d->bytes), uniqueId);
        // In packet 0 the message id and unique id belong to the frame and are kept; in later
        // packets they are header and are cut off.
        const size_t header = i == 0 ? 5 : 14;
        frameBytes.insert(frameBytes.end(), d->bytes.begin() + header, d->bytes.end());
    }
    EXPECT_EQ(sizes, param.datagramSizes);
    // The frame bytes are the frame, followed by sequence id 0 when reliable.
    ByteArray expected = WireFrame(VornMsgId::BYTE_DATA, uniqueId, NumberedPayload(7, param.payload));
    if (param.reliable) expected.insert(expected.end(), 8, 0);
    EXPECT_EQ(ToHex(frameBytes), ToHex(expected));
}

// The frame header takes 13 bytes, so 490 gives 5 + 13 + 490 = 508. With 491 there are 504 frame
// bytes, 503 in the first packet and 1 in the second: 14 + 1 = 15. A reliable frame has 8 more
// bytes, so 482 fills one packet. 987 gives 1008 = 503 + 494 + 11 frame bytes, and the last
// datagram has 14 + 11 = 25.
INSTANTIATE_TEST_SUITE_P(Sizes, UDPClientLayoutTest,
                         testing::Values(LayoutCase{"Empty", 0, false, {18}},
                                         LayoutCase{"FillsOnePacket", 490, false, {508}},
                                         LayoutCase{"OneByteOver", 491, false, {508, 15}},
                                         LayoutCase{"ReliableFillsOnePacket", 482, true, {508}},
                                         LayoutCase{"ReliableThousandFrameBytes", 987, true, {508, 508, 25}}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// --- Reliability -----------------------------------------------------------------

TEST(UDPClientTest, UnconfirmedPacketIsSentAgainUntilConfirmed) {
    ClientUnderTest c;
    RawUdpPeer server;
    Accept(c, server);
    c.SendData(FromHex("AABB"), true);
    auto first = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); });
    ASSERT_TRUE(first);
    const auto sentAt = std::chrono::steady_clock::now();
    auto again = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); });
    ASSERT_TRUE(again);
    // sentAt is taken on arrival, slightly after the real sending, so the gap can look shorter
    // than the resend interval of 500 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - sentAt, 400ms);
    EXPECT_EQ(ToHex(again->bytes), ToHex(first->bytes));

    // A confirmation: the packet's flags with bit 2, order id, message and unique id.
    server.SendTo(Packet(static_cast<uint8_t>(FlagsOf(first->bytes) | 4), 0, VornMsgId::BYTE_DATA,
                         UniqueIdOf(first->bytes)),
                  first->from);
    // Nothing more of that frame arrives (a resend already on its way may).
    auto more = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); }, 1100ms);
    // One resend may have crossed the confirmation. A second one would mean that the frame is
    // still pending, as 1100 ms span two resend intervals.
    if (more) {
        EXPECT_FALSE(
            server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); }, 1100ms));
    }
}

// A confirmation can get lost, and the sender then repeats its packet. The client must therefore
// confirm each copy, although it delivers the frame once. The confirmation is the 14-byte header
// sent back with bit 2 set, so flags 3 become 7.
TEST(UDPClientTest, EveryReliablePacketIsConfirmedAlsoDuplicates) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server);
    // A reliable frame with sequence id 0.
    ByteArray frame = WireFrame(VornMsgId::BYTE_DATA, 9, "0102");
    frame.insert(frame.end(), 8, 0);
    const ByteArray datagram = SinglePacket(3, frame);
    server.SendTo(datagram, client);
    server.SendTo(datagram, client);
    for (int i = 0; i < 2; ++i) {
        auto confirmation =
            server.ReceiveWhere([](const Datagram& d) { return (FlagsOf(d.bytes) & 4) != 0; });
        ASSERT_TRUE(confirmation);
        EXPECT_EQ(ToHex(confirmation->bytes), ToHex(Packet(7, 0, VornMsgId::BYTE_DATA, 9)));
    }
    // Delivered once, without its sequence id: the next frame, read after
    // the copy, comes before any second delivery could.
    ByteArray next = WireFrame(VornMsgId::BYTE_DATA, 10, "0304");
    // Sequence id 1, lowest byte first. It has to follow directly on the 0 of the first frame, or
    // the client would hold this frame back until the gap is filled.
    next.insert(next.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    server.SendTo(SinglePacket(3, next), client);
    ASSERT_TRUE(c.log.WaitFor("data:0304"));
    EXPECT_EQ(c.log.Count("data:0102"), 1u);
}

TEST(UDPClientTest, ReliableFramesAreDeliveredInSequenceOrder) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server);
    // Sets the two ids independently: copies of a packet are recognised by the unique id, while
    // delivery follows the sequence id. The sequence id is appended after the frame is built, so
    // the frame's length field does not count it.
    auto reliable = [&](uint64_t uniqueId, uint64_t sqnId, const char* hex) {
        ByteArray frame = WireFrame(VornMsgId::BYTE_DATA, uniqueId, hex);
        ByteArray sqn(8);
        TeskEndian::Store(sqn.data(), sqnId);
        frame.insert(frame.end(), sqn.begin(), sqn.end());
        server.SendTo(SinglePacket(3, frame), client);
    };
    // Frames 1 and 2 arrive before 0 and have to wait; the arrival of 0 releases all three in a
    // row.
    reliable(11, 1, "B1");
    reliable(12, 2, "B2");
    // The new unique id gets this copy past the check for repeated packets, so only its sequence
    // id can give it away.
    reliable(13, 1, "B1");  // a copy of sequence id 1 under another unique id
    reliable(10, 0, "B0");
    auto dataLines = [&] {
        std::vector<std::string> data;
        // The log also holds "accepted", so only data lines are taken. Each payload is one byte,
        // so two characters after the prefix are enough: "data:b0" gives "b0".
        for (const std::string& line : c.log.Lines())
            if (line.rfind("data:", 0) == 0) data.push_back(line.substr(5, 2));
        return data;
    };
    // The copy of 1 is read before 3, so it would show before b3.
    reliable(14, 3, "B3");
    ASSERT_TRUE(WaitUntil([&] { return dataLines().size() >= 4; }));
    EXPECT_EQ(dataLines(), (std::vector<std::string>{"b0", "b1", "b2", "b3"}));
}

TEST(UDPClientTest, UnreliableFrameMissingAPacketIsNeverDelivered) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server);
    ByteArray frame = WireFrame(VornMsgId::BYTE_DATA, 20, ToHex(NumberedPayload(1, 1200)));
    // Packets 0 and 2 of three; packet 1 never comes.
    server.SendTo(SinglePacket(0, std::span(frame).first(503)), client);
    // The frame has 13 + 1200 = 1213 bytes, cut into 503, 494 and 216. This piece starts at 503 +
    // 494 = 997 and has the last flag, so the client knows the end of the frame but lacks the
    // middle.
    server.SendTo(Packet(2, 2, VornMsgId::BYTE_DATA, 20, std::span(frame).subspan(503 + 494)), client);
    // Delivered although frame 20 is still open, because unreliable frames do not wait for each
    // other.
    server.SendTo(SinglePacket(2, WireFrame(VornMsgId::BYTE_DATA, 21, "EE")), client);
    // The packets of frame 20 were read before frame 21.
    ASSERT_TRUE(c.log.WaitFor("data:ee"));
    EXPECT_EQ(c.log.Lines().size(), 2u);  // accepted, data:ee
}

// --- Pings -------------------------------------------------------------------------

TEST(UDPClientTest, PingsStartWithTheFirstReliableFrame) {
    ClientUnderTest c(SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 200; }));
    RawUdpPeer server;
    Accept(c, server);
    // No reliable traffic yet: no ping.
    EXPECT_FALSE(server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::PING); }, 600ms));

    c.SendData(FromHex("01"), true);
    auto data = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); });
    ASSERT_TRUE(data);
    // Stops the resends of the data frame.
    server.SendTo(Packet(7, 0, VornMsgId::BYTE_DATA, UniqueIdOf(data->bytes)), data->from);
    auto ping = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::PING); }, 3s);
    ASSERT_TRUE(ping);
    EXPECT_EQ(FlagsOf(ping->bytes), 2);  // unreliable, one packet
    // Packet header, frame header and 8 bytes of ticks.
    EXPECT_EQ(ping->bytes.size(), 5u + 13 + 8);
    EXPECT_TRUE(server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::PING); }, 3s));
}

TEST(UDPClientTest, ResendAndPingComeWhenTheirTimeIsReachedExactly) {
    // The clock stands still unless the test moves it, so the send thread
    // sees exactly the times the test sets.
    auto clock = std::make_shared<TeskManualClock>();
    constexpr int64_t pingInterval = 1000;
    ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) {
        s.clock = clock;
        s.pingIntervalMs = pingInterval;
    }));
    RawUdpPeer server;
    Accept(c, server);
    const auto isData = [](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); };
    // One millisecond is 10,000 ticks.
    const auto advance = [&](int64_t ms) { clock->Advance(TeskTicks(ms * 10'000)); };

    c.SendData(FromHex("01"), true);
    auto first = server.ReceiveWhere(isData);
    ASSERT_TRUE(first);
    // Moves by exactly the interval. As the clock then stands still, a client that waited for more
    // than the interval would not send again, and the next receive would time out.
    advance(RESEND_INTERVAL);
    auto again = server.ReceiveWhere(isData, 3s);
    ASSERT_TRUE(again) << "a packet is sent again once the resend interval has passed";
    EXPECT_EQ(ToHex(again->bytes), ToHex(first->bytes));

    server.SendTo(Packet(7, 0, VornMsgId::BYTE_DATA, UniqueIdOf(first->bytes)), first->from);
    // The confirmation is taken in, so the frame is not sent again at the
    // next step.
    ASSERT_TRUE(WaitUntil([&] { return c.client->ReliableFramesInFlight() == 0; }));
    // The resend was the last activity: the next ping is due one interval later.
    advance(pingInterval);
    EXPECT_TRUE(server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::PING); }, 3s))
        << "an idle client pings once the ping interval has passed";
}

TEST(UDPClientTest, SendBudgetIsFilledAgainWhenItsPeriodHasPassed) {
    auto clock = std::make_shared<TeskManualClock>();
    ClientUnderTest c(SettingsWith([&](NetWorkerSettings& s) {
        s.clock = clock;
        s.pingIntervalMs = 600000;
    }));
    RawUdpPeer server;
    Accept(c, server);
    const auto isData = [](const Datagram& d) { return IsMsg(d, VornMsgId::BYTE_DATA); };
    // quiet is real time: the manual clock stands still while the packets are counted.
    const auto countData = [&](std::chrono::milliseconds quiet) {
        int count = 0;
        while (server.ReceiveWhere(isData, quiet)) ++count;
        return count;
    };

    // 9021 frame bytes with the sequence id: 19 packets, 18 of them 508 bytes.
    c.SendData(NumberedPayload(3, 9000), true);
    EXPECT_EQ(countData(500ms), SEND_BYTE_LIMIT / 508) << "one budget";
    // 100 ms renew the budget but stay below the 500 ms resend interval. A longer step would make
    // the unconfirmed packets of the first batch due again, and they would be counted too.
    clock->Advance(TeskTicks(100 * 10'000));
    EXPECT_EQ(countData(500ms), 19 - SEND_BYTE_LIMIT / 508) << "the next budget, one period later";
}

TEST(UDPClientTest, PingIsAnsweredWithTheSameTicks) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server);
    server.SendTo(SinglePacket(2, WireFrame(VornMsgId::PING, 30, Int64Bytes(637000000000000000))), client);
    auto pong = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::PONG); });
    ASSERT_TRUE(pong);
    // The ticks follow 5 + 13 header bytes. They must come back unchanged, because the side that
    // pinged works out the round trip from them.
    EXPECT_EQ(ToHex(std::span(pong->bytes).subspan(5 + 13)), ToHex(Int64Bytes(637000000000000000)));
}

// The server's PONG carrying tick 0 (a round trip of two thousand years) is no
// measurement; the connection stays and keeps answering.
TEST(UDPClientTest, PongWithAbsurdTicksLeavesTheLatencyAlone) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server);
    auto pongs = c.events;
    // Attached before the PONG goes out, as onPingPong has no handler until here.
    c.client->onPingPong.Add([pongs](double, const NetWorkerPtr&) { pongs->Add("pong"); });
    server.SendTo(SinglePacket(2, WireFrame(VornMsgId::PONG, 21, Int64Bytes(0))), client);
    // Datagrams are handled in order: once this PING is answered, the PONG was read.
    server.SendTo(SinglePacket(2, WireFrame(VornMsgId::PING, 22, Int64Bytes(637000000000000000))), client);
    ASSERT_TRUE(server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::PONG); }));
    // An accepted value would do more than look odd: the resend interval follows the peer's round
    // trip.
    EXPECT_EQ(c.client->GetServer()->RoundTripLatency.load(), 0);
    EXPECT_EQ(c.log.Count("pong"), 0u);
    EXPECT_EQ(c.log.Count("disconnected"), 0u);
}

// --- Leaving -----------------------------------------------------------------------

TEST(UDPClientTest, DisconnectSendsOneUnreliableDisconnectThenCloses) {
    ClientUnderTest c;
    RawUdpPeer server;
    Accept(c, server);
    c.client->Disconnect();
    auto notice = server.ReceiveWhere([](const Datagram& d) { return IsMsg(d, VornMsgId::DISCONNECT); });
    ASSERT_TRUE(notice);
    // 5 + 13 bytes: the frame has no payload.
    EXPECT_EQ(notice->bytes.size(), 18u);
    EXPECT_EQ(FlagsOf(notice->bytes), 2);
    EXPECT_TRUE(c.log.WaitFor("disconnected"));
    EXPECT_FALSE(c.client->GetMe());
    c.client->Disconnect();
    // Receive takes any datagram, so this covers both a repeated notice and anything sent by the
    // second Disconnect.
    EXPECT_FALSE(server.Receive(300ms));
    EXPECT_EQ(c.log.Count("disconnected"), 1u);
}

TEST(UDPClientTest, ServerDisconnectOrItsConfirmationCloses) {
    for (bool asConfirmation : {false, true}) {
        SCOPED_TRACE(asConfirmation ? "confirmation" : "frame");
        ClientUnderTest c;
        RawUdpPeer server;
        const IPEndPoint client = Accept(c, server);
        // Flags 6 are the last flag plus the confirmation bit. A bare confirmation of a DISCONNECT
        // must close the client just as the frame itself does.
        server.SendTo(asConfirmation ? Packet(6, 0, VornMsgId::DISCONNECT, 3)
                                     : SinglePacket(2, WireFrame(VornMsgId::DISCONNECT, 3)),
                      client);
        EXPECT_TRUE(c.log.WaitFor("disconnected"));
        c.SendData(FromHex("01"), true);  // dropped after closing
    }
}

// The frame has 13 + 1 = 14 bytes. Taking the last 8 as sequence id leaves 6, fewer than the frame
// header needs, so no frame can be read from it.
TEST(UDPClientTest, MalformedReliableFrameFromTheServerCloses) {
    ClientUnderTest c;
    RawUdpPeer server;
    const IPEndPoint client = Accept(c, server);
    // Reliable, but too short for a frame and its 8-byte sequence id.
    server.SendTo(SinglePacket(3, WireFrame(VornMsgId::BYTE_DATA, 3, "01")), client);
    EXPECT_TRUE(c.log.WaitFor("disconnected"));
}

}  // namespace
