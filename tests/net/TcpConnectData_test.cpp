#include <gtest/gtest.h>

#include <asio/connect.hpp>

#include "net/tcp/TcpConnectData.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

// A bounded write to a peer that never reads gives up instead of waiting for
// the peer, and a write the socket can take goes through whole.
TEST(TcpConnectDataTest, BoundedWriteGivesUpOnAPeerThatDoesNotRead) {
    RawServer stalled("127.0.0.1", 0, 4096);
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), stalled.Port()});
    ASSERT_TRUE(stalled.Accept());
    TcpConnectData con(std::move(socket));
    con.PrepareConnected();

    EXPECT_FALSE(con.SendAllWithin(FromHex("0102030405"), 0));
    ByteArray read;
    ASSERT_TRUE(stalled.ReadExact(5, read));
    EXPECT_EQ(ToHex(read), "0102030405");

    // Far more than the socket buffers on both sides hold.
    const ByteArray flood(64 * 1024 * 1024, 0x33);
    EXPECT_EQ(con.SendAllWithin(flood, 0), asio::error::timed_out);
    EXPECT_EQ(con.SendAllWithin(flood, 50), asio::error::timed_out);
    con.Close();
    EXPECT_EQ(con.SendAllWithin(FromHex("01"), 50), asio::error::not_connected);
}

}  // namespace
