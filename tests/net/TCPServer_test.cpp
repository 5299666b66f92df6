/*
 * Runs a real TCPServer on the loopback address and talks to it through raw clients, so that both
 * the frames on the wire and the events raised are checked. The fixture sets the connect string
 * and adds its handlers before it listens; the handlers then write to a shared log on which the
 * tests wait. A client is accepted by sending that string in its first frame and gets its network
 * id back, after which data and pings can flow. The refusal, ban and stop tests look for a notice
 * where one is due and then for the end of the stream.
 */
#include <gtest/gtest.h>

#include "framework/encoding/TeskEndian.h"
#include "net/base/FailedBindingException.h"
#include "net/tcp/TCPServer.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

const std::string kConnectStr = "tcp-server-test";

// A listening TCPServer with its events written to a log:
// "connected:<id>", "accepted:<id>", "rejected:<id>", "left:<id>", "data:<id>:<hex>".
struct ServerUnderTest {
    std::shared_ptr<TCPServer> server;
    // Shared with the handlers, which may still run on network threads
    // while the fixture goes away.
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    explicit ServerUnderTest(int32_t maxConnections = 1024) {
        server = std::make_shared<TCPServer>(maxConnections, NetWorkerSettings{});
        server->SetConnectStr(kConnectStr);
        // The handlers capture the log pointer by value and not the fixture, which may be gone
        // when they run.
        auto record = [log = log](const char* what) {
            return [log, what](const PlayerPtr& player, const NetWorkerPtr&) {
                log->Add(std::string(what) + ":" + std::to_string(player->_networkId));
            };
        };
        server->playerConnected.Add(record("connected"));
        server->playerAccepted.Add(record("accepted"));
        server->playerRejected.Add(record("rejected"));
        server->playerDisconnected.Add(record("left"));
        server->_byteDataReceived.Add([log = log](const PlayerPtr& player, const FramePtr& frame) {
            log->Add("data:" + std::to_string(player->_networkId) + ":" +
                     ToHex(frame->_streamData.GetValidBytes()));
        });
        server->Connect("127.0.0.1", 0);
    }
    ~ServerUnderTest() { server->Disconnect(); }

    uint16_t Port() const { return server->GetPort(); }
};

// Connects a raw client with the right token and reads its network id.
uint64_t AcceptRaw(ServerUnderTest& s, RawClient& client) {
    // Failed expectations do not end the helper, so the missing response is handled by hand. An id
    // of 0 then stands for failure, as real ids start at 1.
    EXPECT_TRUE(client.ConnectWith(s.Port(), kConnectStr));
    auto response = client.ReadFrame();
    EXPECT_TRUE(response);
    if (!response) return 0;
    EXPECT_EQ(response->id, VornMsgId::CONNECT_RES);
    EXPECT_EQ(response->payload.size(), 8u);
    return TeskEndian::Load<uint64_t>(response->payload.data());
}

TEST(TCPServerTest, ListensOnAnOsAssignedPort) {
    ServerUnderTest s;
    EXPECT_NE(s.Port(), 0);
    EXPECT_TRUE(s.server->IsBound());
    EXPECT_FALSE(s.server->IsIpv6());
    auto second = std::make_shared<TCPServer>();
    // The port is still held by the first server, so binding fails inside Connect and the
    // exception reaches the caller directly.
    EXPECT_THROW(second->Connect("127.0.0.1", s.Port()), FailedBindingException);
}

TEST(TCPServerTest, AcceptsTheExpectedTokenWithIncreasingIds) {
    ServerUnderTest s;
    RawClient first, second;
    EXPECT_EQ(AcceptRaw(s, first), 1u);
    EXPECT_EQ(AcceptRaw(s, second), 2u);
    ASSERT_TRUE(s.log->WaitFor("accepted:2"));
    EXPECT_EQ(s.server->GetPlayers().size(), 2u);
    EXPECT_TRUE(s.server->GetPlayer(1));
}

// Each case spoils the first frame in another way. The wrong token is well formed: its length
// prefix 1C000000 is 28 in little-endian order, and 28 bytes follow. The malformed one announces
// 0x7FFFFFFF bytes and brings none. The oversized one sends just a header that announces one byte
// too many, so the server must refuse it without waiting for a payload.
TEST(TCPServerTest, RefusesWrongTokenOrFirstFrameByClosing) {
    struct Case {
        const char* name;
        ByteArray firstFrame;
    } cases[] = {
        {"WrongToken",
         WireFrame(VornMsgId::CONNECT_REQ, 1, Concat({FromHex("1C000000"), ByteArray(28, 'A')}))},
        {"DataFirst", WireFrame(VornMsgId::BYTE_DATA, 1, "0102")},
        {"MalformedToken", WireFrame(VornMsgId::CONNECT_REQ, 1, "FFFFFF7F")},
        {"OversizedBeforeAcceptance",
         WireHeader(VornMsgId::CONNECT_REQ, 1, TCPServer::PENDING_MAX_PAYLOAD + 1)},
    };
    for (const Case& c : cases) {
        // A new server for each case starts its ids at 1 again, which is why the log is searched
        // for id 1.
        ServerUnderTest s;
        RawClient client;
        ASSERT_TRUE(client.Connect(s.Port()));
        client.Write(c.firstFrame);
        EXPECT_TRUE(client.WaitForEof()) << c.name;
        EXPECT_TRUE(s.server->GetPlayers().empty()) << c.name;
        EXPECT_EQ(s.log->Count("accepted:1"), 0u) << c.name;
        // A client that was never accepted must not be reported as leaving either.
        EXPECT_EQ(s.log->Count("left:1"), 0u) << c.name;
    }
}

TEST(TCPServerTest, FullServerRefusesFurtherClients) {
    ServerUnderTest s(1);
    RawClient first, second;
    EXPECT_EQ(AcceptRaw(s, first), 1u);
    // The request is sent at once, yet the answer must be the notice and not a CONNECT_RES.
    ASSERT_TRUE(second.ConnectWith(s.Port(), kConnectStr));
    auto notice = second.ReadFrame();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->id, VornMsgId::MAX_CONNECTIONS);
    EXPECT_TRUE(second.WaitForEof());
}

TEST(TCPServerTest, AnswersPingsAndDeliversData) {
    ServerUnderTest s;
    RawClient client;
    const uint64_t id = AcceptRaw(s, client);
    // Both frames go out in one write, so the server has to split the stream at the frame borders.
    // The PONG must carry the ping's payload back unchanged.
    client.Write(Concat({WireFrame(VornMsgId::PING, 2, Int64Bytes(TeskDateTime::UnixEpochTick)),
                         WireFrame(VornMsgId::BYTE_DATA, 3, "ABCD")}));
    auto pong = client.ReadFrame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->id, VornMsgId::PONG);
    EXPECT_EQ(ToHex(pong->payload), ToHex(Int64Bytes(TeskDateTime::UnixEpochTick)));
    EXPECT_TRUE(s.log->WaitFor("data:" + std::to_string(id) + ":abcd"));

    s.server->SendByteData(s.server->GetPlayer(id), FromHex("0102"));
    auto data = client.ReadFrame();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->id, VornMsgId::BYTE_DATA);
    EXPECT_EQ(ToHex(data->payload), "0102");
}

TEST(TCPServerTest, DroppingAClientSendsDisconnectFirst) {
    ServerUnderTest s;
    RawClient client;
    const uint64_t id = AcceptRaw(s, client);
    s.server->Disconnect(s.server->GetPlayer(id));
    auto notice = client.ReadFrame();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->id, VornMsgId::DISCONNECT);
    EXPECT_TRUE(client.WaitForEof());
    EXPECT_TRUE(s.log->WaitFor("left:" + std::to_string(id)));
    // The player must already be out of the server's table when its leaving is logged, so no wait
    // is needed here.
    EXPECT_FALSE(s.server->GetPlayer(id));
}

TEST(TCPServerTest, ClientLeavingByDisconnectOrClose) {
    // A client may announce that it leaves or just close the socket. Either way the event comes
    // once, although a notice may be followed by the end of the stream.
    for (bool withNotice : {true, false}) {
        ServerUnderTest s;
        RawClient client;
        const uint64_t id = AcceptRaw(s, client);
        if (withNotice)
            client.Write(WireFrame(VornMsgId::DISCONNECT, 2));
        else
            client.CloseConnection();
        EXPECT_TRUE(s.log->WaitFor("left:" + std::to_string(id))) << withNotice;
        EXPECT_EQ(s.log->Count("left:" + std::to_string(id)), 1u);
    }
}

TEST(TCPServerTest, BannedAddressAndStoppedAcceptingAreRefused) {
    ServerUnderTest s;
    RawClient client;
    const uint64_t id = AcceptRaw(s, client);
    // The player is named by id, but the ban applies to its address. A second client from the same
    // host is therefore turned away although its socket is new.
    s.server->BanPlayer(id, 5);
    auto notice = client.ReadFrame();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->id, VornMsgId::DISCONNECT);
    EXPECT_TRUE(client.WaitForEof());
    EXPECT_EQ(s.server->BannedAddresses(), (std::vector<std::string>{"127.0.0.1"}));
    RawClient banned;
    ASSERT_TRUE(banned.Connect(s.Port()));
    EXPECT_TRUE(banned.WaitForEof());

    ServerUnderTest closed;
    closed.server->StopAcceptingConnections();
    RawClient refused;
    ASSERT_TRUE(refused.Connect(closed.Port()));
    EXPECT_TRUE(refused.WaitForEof());
    closed.server->StartAcceptingConnections();
    RawClient welcome;
    // Id 1 shows that the refused connection has not used up an id.
    EXPECT_EQ(AcceptRaw(closed, welcome), 1u);
}

TEST(TCPServerTest, StoppingDropsEveryClientWithANotice) {
    ServerUnderTest s;
    RawClient a, b;
    AcceptRaw(s, a);
    AcceptRaw(s, b);
    s.server->Disconnect();
    // Both sockets are read after Disconnect has returned. The notices must have been sent before
    // the connections were closed, or the clients would see just the end of the stream.
    for (RawClient* client : {&a, &b}) {
        auto notice = client->ReadFrame();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->id, VornMsgId::DISCONNECT);
        EXPECT_TRUE(client->WaitForEof());
    }
    // The listening socket is closed as well, so a new client cannot even connect.
    RawClient late;
    EXPECT_FALSE(late.Connect(s.Port(), "127.0.0.1", 2s));
}

}  // namespace
