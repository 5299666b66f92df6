/*
 * Checks the behaviour that NetWorker and NetworkingPlayer give every transport: connect tokens,
 * id counters, host parsing, ping and pong handling, in-order delivery and peer timeouts. Frames
 * are built from wire bytes and handed straight to FireRead() or OnMessageReceived(), so no socket
 * traffic is involved. A recording subclass shows what reaches the abstract entry points, while
 * the PONG measurements use a real TCPClient. Where time matters, a manual clock goes in through
 * the settings and moves only when a test advances it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "net/core/NetWorker.h"
#include "net/tcp/TCPClient.h"
#include "net/tcp/TCPServer.h"
#include "net/udp/UdpPeerState.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using NetTest::FromHex;
using NetTest::Int64Bytes;

namespace {

// A networker that records what reaches its abstract entry points.
class RecordingNetWorker : public NetWorker {
public:
    using NetWorker::NetWorker;
    using NetWorker::OnMessageReceived;
    // Filled by FireRead(), so the order of the entries is the order of delivery.
    std::vector<uint64_t> readSqnIds;
    int pongs = 0;
    void Disconnect() override {}
    void FireRead(const FramePtr& frame, const PlayerPtr&) override { readSqnIds.push_back(frame->_sqnId); }
    void SendPing() override {}
    void SendPong(const PlayerPtr&, TeskUtcTime) override { ++pongs; }
};

std::shared_ptr<TeskManualClock> ManualClock() {
    return std::make_shared<TeskManualClock>(TeskDateTime::FromParts(2024, 5, 1, 12, 0, 0));
}

// Encodes and parses again, so the frame has the state of a received one, with _streamData holding
// the payload alone.
FramePtr Received(VornMsgId id, const ByteArray& payload) {
    return std::make_shared<FrameStream>(NetTest::WireFrame(id, 9, payload));
}

TEST(NetWorkerTest, ConnectTokenIsBase64OfSha1) {
    auto networker = std::make_shared<RecordingNetWorker>();
    // A SHA-1 digest has 20 bytes, which Base64 turns into 28 characters ending in a single '='.
    // The last text is non-ASCII UTF-8, hashed as its raw bytes.
    for (const std::string text : {"", "connect", "\xE0\xB8\x81\xE0\xB8\x82"}) {
        networker->SetConnectStr(text);
        std::string token = networker->GetConnectReqStr();
        EXPECT_EQ(token.size(), 28u);
        EXPECT_EQ(token.back(), '=');
        EXPECT_EQ(token, NetTest::TokenOf(text));
    }
    networker->SetConnectStr("");
    // A fixed literal, so the result is also checked without relying on the TokenOf() helper.
    EXPECT_EQ(networker->GetConnectReqStr(), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
}

// Message ids start at 1, while network ids and the sequence ids of a peer start at 0. The first
// sequence id must match the one the receiving side waits for first, as
// ReliableFramesAreDeliveredInSequenceOnce shows.
TEST(NetWorkerTest, CountersStartWhereTheWireExpectsThem) {
    auto networker = std::make_shared<RecordingNetWorker>();
    EXPECT_EQ(networker->GetNewUniqueMsgId(), 1u);
    EXPECT_EQ(networker->GetNewUniqueMsgId(), 2u);
    EXPECT_EQ(networker->GetNewUniqueNetworkId(), 0u);
    auto peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, networker);
    EXPECT_EQ(UdpPeerState::Of(*peer).GetNextSqnId(), 0u);
    EXPECT_EQ(UdpPeerState::Of(*peer).GetNextSqnId(), 1u);
    EXPECT_EQ(peer->PingInterval, DEFAULT_PING_INTERVAL);
    EXPECT_EQ(peer->RoundTripLatency, 0);
}

// "localhost" gives the IPv4 loopback address, not the IPv6 one. IPv6 addresses are printed in
// brackets to set them apart from the port, and "::0" is shortened to "[::]".
TEST(NetWorkerTest, ResolveHostParsesLiteralsWithoutLookup) {
    struct Case {
        const char* host;
        const char* endPoint;
    } cases[] = {{"localhost", "127.0.0.1:4000"}, {"127.0.0.1", "127.0.0.1:4000"},
                 {"0.0.0.0", "0.0.0.0:4000"},     {"::0", "[::]:4000"},
                 {"::1", "[::1]:4000"},           {"10.1.2.3", "10.1.2.3:4000"}};
    for (const Case& c : cases) {
        auto endPoint = NetWorker::ResolveHost(c.host, 4000);
        ASSERT_TRUE(endPoint) << c.host;
        EXPECT_EQ(endPoint->ToString(), c.endPoint);
    }
    EXPECT_EQ(NetWorker::ResolveHost("::1", 1)->FamilyName(), "InterNetworkV6");
    EXPECT_EQ(NetWorker::ResolveHost("localhost", 1)->FamilyName(), "InterNetwork");
}

TEST(NetWorkerTest, OnlyTheServerSideIsAServer) {
    EXPECT_FALSE(std::make_shared<TCPClient>()->IsServer());
    EXPECT_TRUE(std::make_shared<TCPServer>()->IsServer());
}

// A millisecond is 10,000 ticks. 400,000 ticks give 40 ms, and 399,000 give 39.9, which the event
// reports in full while RoundTripLatency is cut down to 39.
TEST(NetWorkerTest, PongSetsRoundTripTruncatedToWholeMs) {
    auto clock = ManualClock();
    auto client = std::make_shared<TCPClient>(NetWorkerSettings{.clock = clock});
    auto peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, client);
    std::vector<double> pings;
    client->onPingPong.Add([&](double ping, const NetWorkerPtr&) { pings.push_back(ping); });
    // The manual clock stands still, so the differences below are exact.
    const int64_t now = clock->UtcNowTick();
    client->FireRead(Received(VornMsgId::PONG, Int64Bytes(now - 400'000)), peer);
    EXPECT_EQ(peer->RoundTripLatency, 40);
    client->FireRead(Received(VornMsgId::PONG, Int64Bytes(now - 399'000)), peer);
    EXPECT_EQ(peer->RoundTripLatency, 39);
    EXPECT_EQ(pings, (std::vector<double>{40.0, 39.9}));
}

// A PONG carries back ticks the peer chose: ticks a month or centuries away
// (the 21-byte frame of id 7 with eight zero bytes is one) give no round trip,
// and the last measured latency stays.
TEST(NetWorkerTest, PongWithAnAbsurdRoundTripMeasuresNothing) {
    auto clock = ManualClock();
    auto client = std::make_shared<TCPClient>(NetWorkerSettings{.clock = clock});
    auto peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, client);
    std::vector<double> pings;
    client->onPingPong.Add([&](double ping, const NetWorkerPtr&) { pings.push_back(ping); });
    const int64_t now = clock->UtcNowTick();
    // RoundTripLatency is compared as an int32, so 2,147,483,647 ms, a little under 25 days, is
    // the longest round trip it can hold.
    const int64_t maxMs = std::numeric_limits<int32_t>::max();
    // The first and third cases lie too far in the past; the others lie ahead of the clock and
    // would give a negative round trip, even by a single tick.
    const struct Case {
        const char* what;
        int64_t ticks;
    } cases[] = {{"tick 0", TeskDateTime::MinTick},
                 {"the last tick", TeskDateTime::MaxTick},
                 {"one ms past the int32 range", now - (maxMs + 1) * TeskDateTime::TicksPerMillisecond},
                 {"one day ahead", now + TeskDateTime::TicksPerDay},
                 {"one tick ahead", now + 1}};
    for (const Case& c : cases) {
        // A valid PONG first puts the latency at 40, so each case starts from a known value. Its
        // event is cleared so that pings shows only what the absurd frame raises.
        client->FireRead(Received(VornMsgId::PONG, Int64Bytes(now - 400'000)), peer);
        ASSERT_EQ(peer->RoundTripLatency, 40);
        pings.clear();
        const ByteArray wire = NetTest::WireFrame(VornMsgId::PONG, 1, Int64Bytes(c.ticks));
        // 13 header bytes and the eight of the tick value.
        ASSERT_EQ(wire.size(), 21u);
        client->FireRead(std::make_shared<FrameStream>(wire), peer);
        EXPECT_EQ(peer->RoundTripLatency, 40) << c.what;
        EXPECT_TRUE(pings.empty()) << c.what;
    }
    // The longest round trip that still fits is measured.
    client->FireRead(Received(VornMsgId::PONG, Int64Bytes(now - maxMs * TeskDateTime::TicksPerMillisecond)),
                     peer);
    EXPECT_EQ(peer->RoundTripLatency, std::numeric_limits<int32_t>::max());
    // Zero is the lower bound and still counts as a measurement, unlike one tick ahead.
    client->FireRead(Received(VornMsgId::PONG, Int64Bytes(now)), peer);
    EXPECT_EQ(peer->RoundTripLatency, 0);
}

TEST(NetWorkerTest, PingIsAnsweredWithAPong) {
    auto networker = std::make_shared<RecordingNetWorker>();
    auto ping = Received(VornMsgId::PING, Int64Bytes(TeskDateTime::UnixEpochTick));
    // A null player will do here, since the recording SendPong() ignores it.
    networker->OnMessageReceived(nullptr, ping);
    EXPECT_EQ(networker->pongs, 1);
}

// The payload has to be eight bytes holding a tick between 0 and MaxTick. The first three payloads
// are too short, the last two lie just outside the range at either end. PING must fail before
// SendPong() is reached, hence the zero count at the end.
TEST(NetWorkerTest, MalformedPingAndPongPayloadsThrow) {
    auto networker = std::make_shared<RecordingNetWorker>();
    const ByteArray payloads[] = {{},
                                  FromHex("01020304"),
                                  FromHex("01020304050607"),
                                  Int64Bytes(-1),
                                  Int64Bytes(TeskDateTime::MaxTick + 1)};
    for (VornMsgId id : {VornMsgId::PING, VornMsgId::PONG}) {
        for (const ByteArray& payload : payloads) {
            EXPECT_ANY_THROW(networker->OnMessageReceived(nullptr, Received(id, payload)))
                << static_cast<int>(id) << " with " << payload.size() << " bytes";
        }
    }
    EXPECT_EQ(networker->pongs, 0);
}

// The same two-byte payload goes out under five ids, and only BYTE_DATA may raise an event. A
// handler on onPingPong would add "ping" to the list, so a wrongly routed id shows up there.
TEST(NetWorkerTest, ByteDataIsRaisedOthersIgnored) {
    auto networker = std::make_shared<RecordingNetWorker>();
    auto peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, networker);
    std::vector<std::string> seen;
    networker->_byteDataReceived.Add([&](const PlayerPtr& player, const FramePtr& frame) {
        EXPECT_EQ(player, peer);
        seen.push_back(NetTest::ToHex(frame->_streamData.GetValidBytes()));
    });
    networker->onPingPong.Add([&](double, const NetWorkerPtr&) { seen.push_back("ping"); });
    for (VornMsgId id : {VornMsgId::MAX_CONNECTIONS, VornMsgId::NETWORK_ID_REQUEST, VornMsgId::NONE,
                         VornMsgId::CONNECT_REQ, VornMsgId::BYTE_DATA})
        networker->OnMessageReceived(peer, Received(id, FromHex("0102")));
    EXPECT_EQ(seen, (std::vector<std::string>{"0102"}));
    EXPECT_EQ(networker->pongs, 0);
}

TEST(NetWorkerTest, ReliableFramesAreDeliveredInSequenceOnce) {
    auto networker = std::make_shared<RecordingNetWorker>();
    auto peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, networker);
    auto frameWithSqn = [](uint64_t sqn) {
        auto frame = std::make_shared<FrameStream>();
        frame->_sqnId = sqn;
        return frame;
    };
    UdpPeerState& state = UdpPeerState::Of(*peer);
    // Ids 1 and 2 arrive ahead of 0 and are held back, since delivery has to begin with 0.
    for (uint64_t sqn : {1, 2}) state.AddNetMsgSqn(frameWithSqn(sqn));
    EXPECT_TRUE(networker->readSqnIds.empty());
    EXPECT_EQ(state.ReadPendingCount(), 2u);
    // The missing id releases the whole run: 0 is delivered, then the waiting 1 and 2 follow in
    // the same call.
    state.AddNetMsgSqn(frameWithSqn(0));
    EXPECT_EQ(networker->readSqnIds, (std::vector<uint64_t>{0, 1, 2}));
    // Id 1 has already been delivered, so the repeat is neither delivered again nor kept as
    // pending. The next id expected stays 3.
    state.AddNetMsgSqn(frameWithSqn(1));
    EXPECT_EQ(networker->readSqnIds.size(), 3u);
    EXPECT_EQ(state.GetReadSqnId(), 3u);
    EXPECT_EQ(state.ReadPendingCount(), 0u);
}

TEST(NetworkingPlayerTest, PortIsAssignedOnlyOnceAndTimeoutFollowsTheClock) {
    auto clock = ManualClock();
    auto networker = std::make_shared<RecordingNetWorker>(NetWorkerSettings{.clock = clock});
    auto peer = std::make_shared<NetworkingPlayer>(3, false, std::nullopt, networker);
    EXPECT_EQ(peer->Addr, "");
    peer->AssignPort(10);
    // The second call has no effect; the first port assigned stays.
    peer->AssignPort(20);
    EXPECT_EQ(peer->GetPort(), 10);
    EXPECT_FALSE(peer->IsTimeout());
    // The limit is inclusive: one millisecond before ACTIVE_TIMEOUT the peer is still active, and
    // exactly at it the peer has timed out.
    clock->Advance(std::chrono::milliseconds(ACTIVE_TIMEOUT - 1));
    EXPECT_FALSE(peer->IsTimeout());
    clock->Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(peer->IsTimeout());
    // Restarts the peer's own timeout only. The networker's time since start, checked below, still
    // shows the full span the clock was advanced.
    peer->UpdateActiveTime();
    EXPECT_FALSE(peer->IsTimeout());
    EXPECT_EQ(networker->Time.GetStartDiffTimeMs(), ACTIVE_TIMEOUT);
}

// With an end point given, address and port are set at construction, and AssignPort() is not
// needed.
TEST(NetworkingPlayerTest, EndPointGivesAddressAndPort) {
    auto networker = std::make_shared<RecordingNetWorker>();
    NetworkingPlayer peer(0, true, IPEndPoint(asio::ip::make_address("::1"), 77), networker);
    EXPECT_EQ(peer.Addr, "[::1]:77");
    EXPECT_EQ(peer.GetPort(), 77);
}

}  // namespace
