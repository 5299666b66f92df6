/*
 * Runs a real UDPServer and UDPClient against each other on loopback, directly or through a relay
 * that loses, copies and delays datagrams, and also drives the server with hand-made datagrams
 * from raw sockets. The Transport fixture starts the server at once but leaves the client
 * unconnected until a test asks for it. Event handlers on both sides write into one shared
 * Observed, and the tests wait on its logs and inboxes before they check anything. To show that
 * something did not happen, tests either wait out a short silence or send a later frame and check
 * what came before it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "net/udp/LossyUdpRelay.h"
#include "net/udp/UDPClient.h"
#include "net/udp/UDPPacketManager.h"
#include "net/udp/UDPServer.h"
#include "net/udp/UdpPeerState.h"
#include "net/udp/UdpTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;
using namespace UdpTest;

namespace {

const std::string kConnectStr = "udp-transport-test";

// Payloads received by one side, in delivery order.
class Inbox {
public:
    void Add(std::span<const uint8_t> payload) {
        std::lock_guard lock(_lock);
        // The bytes are copied, so the inbox does not depend on the frame's buffer once the
        // handler has returned.
        _payloads.emplace_back(payload.begin(), payload.end());
    }
    // Returns a copy made under the lock, so a test can walk through it while handlers go on
    // adding.
    std::vector<ByteArray> Payloads() const {
        std::lock_guard lock(_lock);
        return _payloads;
    }
    size_t Count() const {
        std::lock_guard lock(_lock);
        return _payloads.size();
    }

private:
    mutable std::mutex _lock;
    std::vector<ByteArray> _payloads;
};

// What the handlers write; shared with them, since they may still run on
// transport threads while a test ends.
struct Observed {
    Inbox serverInbox, clientInbox;
    EventLog serverLog, clientLog;
    std::mutex playerLock;
    // The player accepted last, null before the first acceptance; guarded by playerLock.
    PlayerPtr serverSideClient;
};

// A server on loopback and a client that reaches it directly or through a
// lossy relay.
struct Transport {
    std::shared_ptr<UDPServer> server;
    std::shared_ptr<UDPClient> client;
    std::unique_ptr<LossyUdpRelay> relay;
    // Must stay declared before the four references below, which are bound to its members in
    // declaration order.
    std::shared_ptr<Observed> observed = std::make_shared<Observed>();
    Inbox& serverInbox = observed->serverInbox;
    Inbox& clientInbox = observed->clientInbox;
    EventLog& serverLog = observed->serverLog;
    EventLog& clientLog = observed->clientLog;

    explicit Transport(std::optional<RelayProfile> profile = std::nullopt,
                       NetWorkerSettings settings = Quiet()) {
        // The handlers capture this shared pointer and not the fixture, so a handler that runs
        // late still writes to live memory.
        auto o = observed;
        server = std::make_shared<UDPServer>(16, settings);
        server->SetConnectStr(kConnectStr);
        // The player is stored before "accepted" is logged, so a test that has waited for the
        // event finds ServerSideClient set.
        server->playerAccepted.Add([o](const PlayerPtr& p, const NetWorkerPtr&) {
            {
                std::lock_guard lock(o->playerLock);
                o->serverSideClient = p;
            }
            o->serverLog.Add("accepted");
        });
        server->playerDisconnected.Add(
            [o](const PlayerPtr&, const NetWorkerPtr&) { o->serverLog.Add("left"); });
        server->playerRejected.Add(
            [o](const PlayerPtr&, const NetWorkerPtr&) { o->serverLog.Add("rejected"); });
        server->playerTimeout.Add(
            [o](const PlayerPtr&, const NetWorkerPtr&) { o->serverLog.Add("timeout"); });
        server->_byteDataReceived.Add([o](const PlayerPtr&, const FramePtr& frame) {
            o->serverInbox.Add(frame->_streamData.GetValidBytes());
        });
        // The handlers are in place before the server starts, so no early event is missed. The
        // real port is known only after this call, which is why the relay is made afterwards.
        server->Connect("127.0.0.1", 0);
        if (profile) relay = std::make_unique<LossyUdpRelay>(server->GetPort(), *profile);

        client = std::make_shared<UDPClient>(settings);
        client->SetConnectStr(kConnectStr);
        client->serverAccepted.Add([o](const NetWorkerPtr&) { o->clientLog.Add("accepted"); });
        client->disconnected.Add([o](const NetWorkerPtr&) { o->clientLog.Add("disconnected"); });
        client->_onConnectError.Add([o](const NetWorkerPtr&) { o->clientLog.Add("connectError"); });
        client->onPingPong.Add([o](double, const NetWorkerPtr&) { o->clientLog.Add("pong"); });
        client->_byteDataReceived.Add([o](const PlayerPtr&, const FramePtr& frame) {
            o->clientInbox.Add(frame->_streamData.GetValidBytes());
        });
    }

    // Both ends disconnect while the relay still exists, since members are destroyed only after
    // this body has run.
    ~Transport() {
        client->Disconnect();
        server->Disconnect();
    }

    // Pings are ten minutes apart, longer than the tests wait, so idle pings do not mix with the
    // traffic under test.
    static NetWorkerSettings Quiet() {
        return SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 600000; });
    }

    uint16_t ClientTarget() const { return relay ? relay->Port() : server->GetPort(); }

    // Waits for both sides: the client's acceptance alone would not guarantee that the server's
    // handler has stored its player yet.
    bool Connect() {
        return client->Connect("127.0.0.1", ClientTarget(), 0) && clientLog.WaitFor("accepted") &&
               serverLog.WaitFor("accepted");
    }

    PlayerPtr ServerSideClient() {
        std::lock_guard lock(observed->playerLock);
        return observed->serverSideClient;
    }

    // Sends one numbered reliable frame of each size from each side to the
    // other and waits until both sides have delivered as many.
    bool ExchangeBothWays(const std::vector<size_t>& sizes, std::chrono::milliseconds timeout) {
        // Null unless Connect has succeeded, so call that first.
        PlayerPtr peer = ServerSideClient();
        for (size_t i = 0; i < sizes.size(); ++i) {
            ClientSends(NumberedPayload(static_cast<uint32_t>(i), sizes[i]));
            server->SendByteData(peer, NumberedPayload(static_cast<uint32_t>(i), sizes[i]));
        }
        // The counts may exceed the expected number here; ExpectAllInOrder is what turns a surplus
        // frame into a failure.
        return WaitUntil(
            [&] { return serverInbox.Count() >= sizes.size() && clientInbox.Count() >= sizes.size(); },
            timeout);
    }

    // Each call takes a new unique id, so two sends of the same bytes are still two frames.
    void ClientSends(std::span<const uint8_t> payload, bool reliable = true) {
        client->Send(
            std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, client->GetNewUniqueMsgId(), payload, false),
            reliable);
    }
};

// Frames of 10 bytes to 20 KiB (one to 42 packets), small ones between the
// large ones.
std::vector<size_t> MixedSizes() {
    std::vector<size_t> sizes;
    for (size_t size : {10, 100, 482, 483, 1000, 4000, 20480}) {
        sizes.push_back(size);
        // The size is read after the push above, so the small frames are 11, 13, 15 and so on up
        // to 23 bytes. The list holds 14 sizes, all large enough to carry a four-byte index.
        sizes.push_back(10 + sizes.size());
    }
    return sizes;
}

// Every payload arrived once, whole and in order.
void ExpectAllInOrder(const std::vector<ByteArray>& received, const std::vector<size_t>& sizes) {
    // Stops before the loop could index past the received frames. It leaves only this function, so
    // the calling test goes on with its next check.
    ASSERT_EQ(received.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(received[i].size(), sizes[i]);
        // The index equals the position only if the frame is intact and in its place; a swapped
        // pair fails at both positions.
        EXPECT_EQ(PayloadIndex(received[i], sizes[i]), static_cast<int64_t>(i));
    }
}

// --- End to end ------------------------------------------------------------------

TEST(UdpTransportTest, ReliableFramesArriveOnceEachInOrderBothWays) {
    Transport t;
    ASSERT_TRUE(t.Connect());
    const std::vector<size_t> sizes = MixedSizes();
    PlayerPtr peer = t.ServerSideClient();
    ASSERT_TRUE(t.ExchangeBothWays(sizes, kWait));
    ExpectAllInOrder(t.serverInbox.Payloads(), sizes);
    ExpectAllInOrder(t.clientInbox.Payloads(), sizes);
    // Both sides must hold the same network id for this client.
    EXPECT_EQ(t.client->GetMe()->_networkId, peer->_networkId);
}

TEST(UdpTransportTest, ReliableFramesSurviveLossDuplicatesAndReordering) {
    RelayProfile profile;
    profile.drop = 0.2;
    profile.duplicate = 0.05;
    profile.reorder = 0.2;
    profile.maxDelayMs = 30;
    profile.seed = 20240611;
    Transport t(profile);
    // Repeating lost connect requests is tested on its own; here the loss
    // starts once connected.
    t.relay->SetLossy(false);
    ASSERT_TRUE(t.Connect());
    t.relay->SetLossy(true);
    const std::vector<size_t> sizes = MixedSizes();
    PlayerPtr peer = t.ServerSideClient();
    // Allows more time than the loss-free test, since lost packets have to be sent again.
    ASSERT_TRUE(t.ExchangeBothWays(sizes, 30s));
    // Late copies must not show up again: once the relay holds nothing back,
    // one more frame each way comes after every copy.
    t.relay->SetLossy(false);
    ASSERT_TRUE(WaitUntil([&] { return t.relay->HeldCount() == 0; }));
    std::vector<size_t> withMarker = sizes;
    // The marker continues the numbering: after 14 frames it has index 14, so it can be checked as
    // one more entry of the same list.
    withMarker.push_back(77);
    t.ClientSends(NumberedPayload(static_cast<uint32_t>(sizes.size()), 77));
    t.server->SendByteData(peer, NumberedPayload(static_cast<uint32_t>(sizes.size()), 77));
    ASSERT_TRUE(WaitUntil([&] {
        return t.serverInbox.Count() >= withMarker.size() && t.clientInbox.Count() >= withMarker.size();
    }));
    // A copy delivered a second time would make the list longer than expected or push the marker
    // out of its place.
    ExpectAllInOrder(t.serverInbox.Payloads(), withMarker);
    ExpectAllInOrder(t.clientInbox.Payloads(), withMarker);
    const RelayCounts counts = t.relay->Counts();
    // Without these checks the test could pass on a run in which the relay disturbed nothing.
    EXPECT_GT(counts.dropped, 0u);
    EXPECT_GT(counts.duplicated, 0u);
    EXPECT_GT(counts.delayed, 0u);
    // Everything was delivered, so nothing is held any more.
    EXPECT_EQ(UdpPeerState::Of(*peer).PacketManager().HeldBytes(), 0);
    EXPECT_EQ(UdpPeerState::Of(*t.client->GetServer()).PacketManager().HeldBytes(), 0);
}

TEST(UdpTransportTest, UnreliableFramesMissingAPacketAreNeverDelivered) {
    RelayProfile profile;
    profile.duplicate = 0.2;
    profile.reorder = 0.2;
    profile.maxDelayMs = 20;
    // Loses the second packet of every unreliable data frame.
    profile.dropIf = [](bool toServer, std::span<const uint8_t> d) {
        // An even flag byte means unreliable, and d[1] is the first byte of the order id, which is
        // 1 for a second packet. One-packet frames have order id 0 and pass. The length check
        // comes first because d[5] is read afterwards.
        return toServer && d.size() >= 14 && (d[0] & 1) == 0 && d[1] == 1 &&
               d[5] == static_cast<uint8_t>(VornMsgId::BYTE_DATA);
    };
    Transport t(profile);
    ASSERT_TRUE(t.Connect());
    for (uint32_t i = 0; i < 20; ++i) {
        // The large frames count from 1000 and the small ones from 0, so no index occurs in both
        // groups.
        t.ClientSends(NumberedPayload(1000 + i, 1200), /*reliable=*/false);  // three packets
        t.ClientSends(NumberedPayload(i, 100), /*reliable=*/false);          // one packet
    }
    // A reliable frame behind them: once it is there, so is everything before.
    t.ClientSends(NumberedPayload(99, 50));
    const auto delivered = [&](uint32_t index) {
        return WaitUntil([&] {
            // Compares just the first 50 bytes, which the longer frames could match as well. That
            // does no harm, as their indexes, 0 to 19 and 1000 to 1019, are neither 98 nor 99.
            for (const ByteArray& p : t.serverInbox.Payloads())
                if (PayloadIndex(p, 50) == index) return true;
            return false;
        });
    };
    ASSERT_TRUE(delivered(99));
    // Copies the relay still holds back come before one more frame.
    t.relay->SetLossy(false);
    // Waits until nothing is held back; otherwise a delayed copy could arrive after the final
    // frame and escape the checks below.
    ASSERT_TRUE(WaitUntil([&] { return t.relay->HeldCount() == 0; }));
    t.ClientSends(NumberedPayload(98, 50));
    ASSERT_TRUE(delivered(98));
    std::vector<int64_t> small;
    for (const ByteArray& p : t.serverInbox.Payloads()) {
        EXPECT_NE(p.size(), 1200u) << "an incomplete frame was delivered";
        if (p.size() == 100) small.push_back(PayloadIndex(p, 100));
    }
    EXPECT_EQ(small.size(), 20u);  // each once, copies ignored
    // Unreliable frames may arrive in any order through the reordering relay, so they are sorted
    // first. After that, 20 entries equal to 0 to 19 mean that each came exactly once.
    std::sort(small.begin(), small.end());
    for (size_t i = 0; i < small.size(); ++i) EXPECT_EQ(small[i], static_cast<int64_t>(i));
}

TEST(UdpTransportTest, IdleClientPingsAfterItsFirstReliableFrameAndMeasuresTheRoundTrip) {
    // Replaces the ten-minute interval of the other tests, so that a ping falls due within the
    // wait.
    Transport t(std::nullopt, SettingsWith([](NetWorkerSettings& s) { s.pingIntervalMs = 100; }));
    ASSERT_TRUE(t.Connect());
    t.ClientSends(FromHex("01"));
    ASSERT_TRUE(t.clientLog.WaitFor("pong"));
    // Read after the pong, when a round trip has been completed.
    EXPECT_LT(t.client->GetServer()->RoundTripLatency.load(), 1000);
}

TEST(UdpTransportTest, LeavingIsSeenByTheOtherSide) {
    {
        Transport t;
        ASSERT_TRUE(t.Connect());
        // The fixture's destructor disconnects again, so this test also depends on a repeated
        // Disconnect being accepted.
        t.client->Disconnect();
        EXPECT_TRUE(t.serverLog.WaitFor("left"));
        EXPECT_TRUE(t.server->GetPlayers().empty());
    }
    {
        // A new fixture for the other direction, so the logs start empty and the count of "left"
        // below belongs to this half alone.
        Transport t;
        ASSERT_TRUE(t.Connect());
        t.server->Disconnect(t.ServerSideClient());
        EXPECT_TRUE(t.clientLog.WaitFor("disconnected"));
        EXPECT_EQ(t.serverLog.Count("left"), 1u);
    }
}

TEST(UdpTransportTest, OversizedFrameIsDroppedBySender) {
    Transport t(std::nullopt, SettingsWith([](NetWorkerSettings& s) {
                    s.pingIntervalMs = 600000;
                    // The limit lies between the two frames sent below: 3000 bytes is over it,
                    // 1000 is under.
                    s.maxFrameSize = 2000;
                }));
    ASSERT_TRUE(t.Connect());
    t.ClientSends(ByteArray(3000, 1));
    t.ClientSends(NumberedPayload(0, 1000));
    // Reliable frames arrive in order, so the large frame would have come first had it been sent.
    // That the second one arrives also shows that the dropped frame leaves no gap for the server
    // to wait on.
    ASSERT_TRUE(WaitUntil([&] { return t.serverInbox.Count() == 1; }));
    EXPECT_EQ(t.serverInbox.Payloads()[0].size(), 1000u);
}

// --- Server side -------------------------------------------------------------------

TEST(UDPServerTest, EveryConnectRequestIsAnsweredWithTheSameNetworkIdPerEndPoint) {
    Transport t;
    RawUdpPeer a, b;
    auto networkIdOf = [](RawUdpPeer& peer) -> int64_t {
        auto answer =
            peer.ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::CONNECT_RES; });
        // No answer gives -1, which the checks for a positive id below turn into a failure.
        if (!answer) return -1;
        EXPECT_EQ(FlagsOf(answer->bytes), 2);  // unreliable, one packet
        // The network id follows 5 bytes of packet header and 13 of frame header, so it is read at
        // offset 18.
        return static_cast<int64_t>(TeskEndian::Load<uint64_t>(answer->bytes.data() + 5 + 13));
    };
    a.SendTo(ConnectRequestDatagram(kConnectStr, 0), t.server->GetPort());
    const int64_t first = networkIdOf(a);
    // One request with a new unique id and then an exact copy of it. Both must be answered, hence
    // the two reads that follow.
    a.SendTo(ConnectRequestDatagram(kConnectStr, 1), t.server->GetPort());
    a.SendTo(ConnectRequestDatagram(kConnectStr, 1), t.server->GetPort());
    EXPECT_EQ(networkIdOf(a), first);
    EXPECT_EQ(networkIdOf(a), first);
    // Another port on the same address counts as another client and must get its own id.
    b.SendTo(ConnectRequestDatagram(kConnectStr, 0), t.server->GetPort());
    const int64_t second = networkIdOf(b);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(t.server->GetPlayers().size(), 2u);
    // The repeated requests of a were read before b's, so any event they
    // raised came before b's acceptance.
    EXPECT_TRUE(t.serverLog.WaitForCount(2));
    // Four requests were sent but only two clients are new, so the repeats must not have raised
    // the event again.
    EXPECT_EQ(t.serverLog.Count("accepted"), 2u);
}

TEST(UDPServerTest, WrongTokenGetsNoAnswer) {
    Transport t;
    RawUdpPeer peer;
    peer.SendTo(ConnectRequestDatagram("someone else"), t.server->GetPort());
    // Waiting for the rejection first shows that the server has handled the request, so the
    // silence checked next is not just a slow start.
    EXPECT_TRUE(t.serverLog.WaitFor("rejected"));
    EXPECT_FALSE(peer.Receive(200ms));
    EXPECT_TRUE(t.server->GetPlayers().empty());
}

TEST(UDPServerTest, StoppedOrBannedServerAnswersNoNewClient) {
    Transport t;
    auto answered = [](RawUdpPeer& peer, std::chrono::milliseconds timeout) {
        return peer
            .ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::CONNECT_RES; },
                          timeout)
            .has_value();
    };
    RawUdpPeer first;
    t.server->StopAcceptingConnections();
    first.SendTo(ConnectRequestDatagram(kConnectStr), t.server->GetPort());
    // The same socket asks again after the restart, which shows that the refusal does not stick to
    // the end point.
    EXPECT_FALSE(answered(first, 200ms));
    t.server->StartAcceptingConnections();
    first.SendTo(ConnectRequestDatagram(kConnectStr), t.server->GetPort());
    ASSERT_TRUE(answered(first, kWait));
    // The answer can reach the peer before the handler has stored the player that the ban below
    // needs.
    ASSERT_TRUE(t.serverLog.WaitFor("accepted"));

    t.server->BanPlayer(t.ServerSideClient()->_networkId, 1);
    EXPECT_TRUE(
        first.ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::DISCONNECT; }));
    EXPECT_EQ(t.server->BannedAddresses(), std::vector<std::string>{"127.0.0.1"});
    RawUdpPeer second;  // same address, other port
    second.SendTo(ConnectRequestDatagram(kConnectStr), t.server->GetPort());
    // The ban goes by address, so a new port does not get round it.
    EXPECT_FALSE(answered(second, 200ms));
    EXPECT_TRUE(t.server->GetPlayers().empty());
}

TEST(UDPServerTest, SilentClientIsDroppedAfterTheActivityTimeout) {
    Transport t;
    // Shortened before the peer connects. The peer then sends nothing after its request, so it
    // counts as silent from the start.
    t.server->_activeTimeout = 200;
    RawUdpPeer peer;
    peer.SendTo(ConnectRequestDatagram(kConnectStr), t.server->GetPort());
    ASSERT_TRUE(t.serverLog.WaitFor("accepted"));
    EXPECT_TRUE(t.serverLog.WaitFor("timeout", 3s));
    // The dropped client is also told, so the server does more than forget it.
    auto notice =
        peer.ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::DISCONNECT; }, 3s);
    EXPECT_TRUE(notice);
    EXPECT_TRUE(t.server->GetPlayers().empty());
}

TEST(UDPServerTest, ThreadCountDoesNotGrowWithClientsItSendsTo) {
    // A bare server instead of Transport, so that no UDPClient takes part in the thread count. Its
    // destructor stops the server even when an ASSERT leaves the test early.
    struct Server {
        std::shared_ptr<UDPServer> server = std::make_shared<UDPServer>(64, Transport::Quiet());
        Server() {
            server->SetConnectStr(kConnectStr);
            server->Connect("127.0.0.1", 0);
        }
        ~Server() { server->Disconnect(); }
    } t;
    // Taken with the server already running, so its own threads belong to the baseline. The raw
    // peers start none.
    const size_t idle = ProcessThreadCount();
    std::vector<std::unique_ptr<RawUdpPeer>> peers;
    for (int i = 0; i < 40; ++i) {
        peers.push_back(std::make_unique<RawUdpPeer>());
        peers.back()->SendTo(ConnectRequestDatagram(kConnectStr), t.server->GetPort());
        ASSERT_TRUE(peers.back()->ReceiveWhere(
            [](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::CONNECT_RES; }));
    }
    ASSERT_EQ(t.server->GetPlayers().size(), 40u);
    // A reliable frame to every client; none confirms, so all stay in the
    // send passes and their frames are sent again.
    for (const PlayerPtr& player : t.server->GetPlayers()) t.server->SendByteData(player, FromHex("0102"));
    for (auto& peer : peers) {
        auto isData = [](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::BYTE_DATA; };
        auto first = peer->ReceiveWhere(isData);
        ASSERT_TRUE(first);
        auto again = peer->ReceiveWhere(isData, 3s);
        ASSERT_TRUE(again) << "an unconfirmed frame is sent again";
        // The repeat must match byte for byte, including the unique id, because that is how a
        // receiver can tell a copy from a new frame.
        EXPECT_EQ(ToHex(again->bytes), ToHex(first->bytes));
    }
    EXPECT_EQ(t.server->SendingClientCount(), 40u);
    // With 40 clients waiting for repeats, a thread for each would show up here.
    EXPECT_EQ(ProcessThreadCount(), idle);

    // Confirmed frames leave the passes.
    const auto clients = t.server->GetPlayers();
    for (auto& peer : peers) {
        auto data =
            peer->ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::BYTE_DATA; });
        ASSERT_TRUE(data);
        // Flags 7 combine reliable (1), last packet (2) and confirmation (4). Order id 0 with the
        // frame's own unique id names the one packet that is confirmed.
        peer->SendTo(Packet(7, 0, VornMsgId::BYTE_DATA, UniqueIdOf(data->bytes)), t.server->GetPort());
    }
    EXPECT_TRUE(WaitUntil([&] { return t.server->SendingClientCount() == 0; }));
}

TEST(UDPServerTest, StoppingNotifiesClientsJoinsItsThreadsAndFreesEverything) {
    // Counted before the server exists, so the count after Disconnect must come back to exactly
    // this value.
    const size_t before = ProcessThreadCount();
    std::weak_ptr<UDPServer> weakServer;
    std::weak_ptr<NetworkingPlayer> weakPlayer;
    RawUdpPeer peer;
    {
        auto server = std::make_shared<UDPServer>(16, Transport::Quiet());
        server->SetConnectStr(kConnectStr);
        server->Connect("127.0.0.1", 0);
        weakServer = server;
        peer.SendTo(ConnectRequestDatagram(kConnectStr), server->GetPort());
        ASSERT_TRUE(
            peer.ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::CONNECT_RES; }));
        ASSERT_EQ(server->GetPlayers().size(), 1u);
        weakPlayer = server->GetPlayers().front();
        // The peer never confirms this frame, so the server has to stop and free the player while
        // a frame is still waiting to be repeated.
        server->SendByteData(server->GetPlayers().front(), FromHex("01"));
        EXPECT_EQ(ProcessThreadCount(), before + 2);  // the reader and the send passes
        server->Disconnect();
        // Checked without waiting, so Disconnect must have joined both threads by the time it
        // returns.
        EXPECT_EQ(ProcessThreadCount(), before);
    }
    // The server is gone by now, but its datagrams stay queued in the peer's socket. The
    // unconfirmed data frame is skipped on the way to the notice.
    EXPECT_TRUE(
        peer.ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::DISCONNECT; }));
    // A cycle of shared pointers between server, players and handlers would keep these alive.
    EXPECT_TRUE(weakServer.expired());
    EXPECT_TRUE(weakPlayer.expired());
}

// --- Hostile peers -----------------------------------------------------------------

TEST(UDPServerTest, HostileDatagramsAreBoundedAndDoNotDisturbOthers) {
    Transport t;
    RawUdpPeer hostile;
    const uint16_t port = t.server->GetPort();
    hostile.SendTo(ConnectRequestDatagram(kConnectStr), port);
    ASSERT_TRUE(
        hostile.ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::CONNECT_RES; }));
    ASSERT_TRUE(t.serverLog.WaitFor("accepted"));
    // This is the hostile peer's player, as the fixture's client has not connected yet. Keeping
    // the pointer also keeps the limits referenced below valid.
    PlayerPtr peer = t.ServerSideClient();
    ASSERT_TRUE(peer);
    const UdpReceiveLimits& limits = UdpPeerState::Of(*peer).PacketManager().Limits();

    // Shorter than the header.
    for (size_t length = 0; length < 14; ++length) hostile.SendTo(ByteArray(length, 0xFF), port);
    // Confirmations of frames never sent.
    for (uint64_t id = 0; id < 50; ++id) hostile.SendTo(Packet(5, 0, VornMsgId::BYTE_DATA, 1000 + id), port);
    // Order ids beyond any frame: neither held nor confirmed.
    hostile.SendTo(Packet(1, 0x7FFFFFFF, VornMsgId::BYTE_DATA, 1, ByteArray(400, 1)), port);
    hostile.SendTo(Packet(1, -5, VornMsgId::BYTE_DATA, 2, ByteArray(400, 1)), port);
    // Flag 4 marks a confirmation. This is checked before the flood below, whose packets are
    // partly confirmed and would hide a wrong answer.
    EXPECT_FALSE(hostile.ReceiveWhere([](const Datagram& d) { return (FlagsOf(d.bytes) & 4) != 0; }, 200ms));
    // Sequences that never complete: every one a different frame, never its last packet.
    int confirmed = 0;
    for (uint64_t id = 0; id < 6000; ++id) {
        // Order id 1 without the last-packet flag leaves each frame open at both ends. Replies are
        // drained after each send so that they do not fill the peer's own receive buffer.
        hostile.SendTo(Packet(1, 1, VornMsgId::BYTE_DATA, 10000 + id, ByteArray(494, 2)), port);
        while (hostile.Receive(0ms)) ++confirmed;
    }
    while (hostile.Receive(200ms)) ++confirmed;

    EXPECT_LE(UdpPeerState::Of(*peer).PacketManager().HeldBytes(), limits.maxHeldBytes);
    EXPECT_LE(UdpPeerState::Of(*peer).PacketManager().OpenSequenceCount(),
              static_cast<size_t>(limits.maxOpenSequences));
    // Some confirmations must come, or the limits would not have been reached by accepted packets.
    EXPECT_GT(confirmed, 0);
    EXPECT_LT(confirmed, 6000) << "packets past the limits are not confirmed";

    // A well-behaved client is served as before.
    ASSERT_TRUE(t.client->Connect("127.0.0.1", port, 0));
    ASSERT_TRUE(t.clientLog.WaitFor("accepted"));
    t.ClientSends(NumberedPayload(0, 3000));
    // A count of exactly one also shows that none of the hostile data was delivered as a frame.
    // The 3000 bytes need several packets, so assembly still works after the flood.
    ASSERT_TRUE(WaitUntil([&] { return t.serverInbox.Count() == 1; }));
    EXPECT_EQ(PayloadIndex(t.serverInbox.Payloads()[0], 3000), 0);
}

TEST(UDPServerTest, ClientSendingUnreadableFramesIsDropped) {
    Transport t;
    RawUdpPeer hostile;
    hostile.SendTo(ConnectRequestDatagram(kConnectStr), t.server->GetPort());
    ASSERT_TRUE(t.serverLog.WaitFor("accepted"));
    // A reliable frame too short for its sequence id.
    hostile.SendTo(SinglePacket(3, WireFrame(VornMsgId::BYTE_DATA, 5, "01")), t.server->GetPort());
    // The client leaves through the ordinary disconnect event, and the notice below shows that it
    // is told as well.
    EXPECT_TRUE(t.serverLog.WaitFor("left"));
    EXPECT_TRUE(
        hostile.ReceiveWhere([](const Datagram& d) { return MsgIdOf(d.bytes) == VornMsgId::DISCONNECT; }));
}

}  // namespace
