/*
 * Exercises CachedUdpClient against a plain UDP peer on loopback. A client has to go through Init
 * before it can receive or send, and Connect then fixes the destination for later sends. The tests
 * also settle how failures show up: a false result, std::invalid_argument or a UdpSocketException,
 * depending on the cause.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "net/udp/CachedUdpClient.h"
#include "net/udp/UdpSocketException.h"
#include "net/udp/UdpTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;
using namespace UdpTest;

namespace {

using Family = AddressFamily;

TEST(CachedUdpClientTest, ReceivesIntoTheSharedBufferAndSends) {
    CachedUdpClient client;
    // Port 0 lets the system pick a free port, which is read back so that the peer knows where to
    // send.
    ASSERT_TRUE(client.Init(Family::InterNetwork, 0, false));
    const uint16_t port = client.GetLocalEndPoint().Port;
    ASSERT_NE(port, 0);
    RawUdpPeer peer;
    peer.SendTo(FromHex("010203"), port);
    IPEndPoint from;
    TeskByte& first = client.Receive(from);
    EXPECT_EQ(from, peer.EndPoint());
    EXPECT_EQ(first.StartPointer(), 0);
    EXPECT_EQ(ToHex(first.GetValidBytes()), "010203");
    first.ReadByte();  // a reader moved on; the next datagram starts at 0 again
    peer.SendTo(FromHex("04"), port);
    // Receive hands out a reference to one buffer that the next call fills again. Bytes needed for
    // longer must be copied before receiving anew.
    TeskByte& second = client.Receive(from);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(ToHex(second.GetValidBytes()), "04");

    EXPECT_EQ(client.Send(FromHex("0506"), peer.EndPoint()), 2);
    auto answer = peer.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(ToHex(answer->bytes), "0506");
}

TEST(CachedUdpClientTest, RefusesWhatCannotBeDone) {
    CachedUdpClient client;
    // 65536 is one above the highest port. Init reports this by returning false, and the same
    // client can still be initialised afterwards.
    EXPECT_FALSE(client.Init(Family::InterNetwork, 65536, false));
    ASSERT_TRUE(client.Init(Family::InterNetwork, 0, false));
    EXPECT_THROW(client.Send(nullptr, 1, IPEndPoint()), std::invalid_argument);
    RawUdpPeer peer;
    client.Connect(peer.EndPoint());
    // Once connected, a send that names an end point is refused, even if it is the connected one.
    EXPECT_THROW(client.Send(FromHex("01"), peer.EndPoint()), std::invalid_argument);
    EXPECT_EQ(client.Send(FromHex("01"), std::nullopt), 1);  // to the connected end point
    EXPECT_TRUE(peer.Receive());
    EXPECT_THROW(client.Connect(std::optional<IPEndPoint>()), std::invalid_argument);
    EXPECT_THROW(client.Connect(std::optional<asio::ip::address>(), 1), std::invalid_argument);

    CachedUdpClient taken;
    // A port already in use raises a socket error, unlike the port out of range above.
    EXPECT_THROW(taken.Init(Family::InterNetwork, client.GetLocalEndPoint().Port, false), UdpSocketException);
}

TEST(CachedUdpClientTest, CloseWakesABlockedReceiveWhichThenFailsAsShutDown) {
    CachedUdpClient client;
    ASSERT_TRUE(client.Init(Family::InterNetwork, 0, false));
    auto reader = std::async(std::launch::async, [&] {
        IPEndPoint from;
        try {
            client.Receive(from);
        } catch (const UdpSocketException& e) {
            return e.SocketErrorCode();
        }
        // Only reached if Receive returned normally; 0 then fails the comparison with SHUTDOWN.
        return 0;
    });
    // The timeout shows that the reader is still blocked, so Close has a pending call to wake.
    EXPECT_EQ(reader.wait_for(100ms), std::future_status::timeout);
    client.Close();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reader.get(), UdpSocketException::SHUTDOWN);
    IPEndPoint from;
    try {
        // A receive that starts after Close must throw as well instead of blocking.
        client.Receive(from);
        ADD_FAILURE() << "received on a closed client";
    } catch (const UdpSocketException& e) {
        EXPECT_EQ(e.SocketErrorCode(), 10058);
    }
    client.Close();  // a second close does nothing
}

}  // namespace
