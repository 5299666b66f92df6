/*
 * Checks how BaseTCP cuts a byte stream back into frames, whatever the sizes of the receives. The
 * tests build wire bytes, push them through a cutter whose overrides record delivered frames as
 * text, and compare that record with the expected list. A wire frame is a 13-byte header (one byte
 * of message id, eight of unique id, four of payload length) followed by the payload. Bytes of an
 * unfinished frame stay in the connection data between receives, so the pieces of one stream must
 * go through the same cutter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/core/NetIoContext.h"
#include "net/tcp/BaseTCP.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using NetTest::Concat;
using NetTest::FromHex;
using NetTest::ToHex;
using NetTest::WireFrame;
using NetTest::WireHeader;

namespace {

// Feeds bytes through the receive path as the read completion does, and
// records the frames delivered and whether the peer was dropped.
class FrameCutter : public BaseTCP {
public:
    explicit FrameCutter(int32_t maxFrameSize)
        : BaseTCP(NetTest::SettingsWith([&](NetWorkerSettings& s) { s.maxFrameSize = maxFrameSize; })) {}

    std::vector<std::string> frames;  // "<id>:<payload hex>"
    int drops = 0;

    // Kept apart from the constructor because shared_from_this() works only once a shared_ptr owns
    // the object. Must run before Receive(), which uses peer and tcpCon.
    void Start() {
        peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, shared_from_this());
        tcpCon = std::make_shared<TcpConnectData>(asio::ip::tcp::socket(NetIoContext::Default()->Io()));
        peer->SetTcpCon(tcpCon);
    }

    // One receive of these bytes (at most one receive buffer at a time, as
    // the socket delivers them).
    void Receive(std::span<const uint8_t> bytes) {
        // Stops once the peer is dropped, since DropPeer() has closed the connection by then; the
        // remaining bytes are not fed in.
        while (!bytes.empty() && drops == 0) {
            size_t n = std::min(bytes.size(), static_cast<size_t>(TcpConnectData::BUFFER_SIZE));
            std::memcpy(tcpCon->_buff.data(), bytes.data(), n);
            OnBytesReceived(peer, *tcpCon, static_cast<int32_t>(n));
            bytes = bytes.subspan(n);
        }
    }

    void Disconnect() override {}
    // The number before the colon is the numeric message id, so the expected lists show BYTE_DATA
    // as 8 and PONG as 7.
    void FireRead(const FramePtr& frame, const PlayerPtr&) override {
        frames.push_back(std::to_string(static_cast<int>(frame->_msgId)) + ":" +
                         ToHex(frame->_streamData.GetValidBytes()));
    }
    void SendPing() override {}
    void SendPong(const PlayerPtr&, TeskUtcTime) override {}

    PlayerPtr peer;
    std::shared_ptr<TcpConnectData> tcpCon;

protected:
    void DropPeer(const PlayerPtr&) override {
        ++drops;
        tcpCon->Close();
    }
    const char* LogName() const override { return "FrameCutter"; }
};

// The default limit equals the length announced in AnnouncedLengthIsNotAllocatedUpFront, so that
// header is still accepted.
std::shared_ptr<FrameCutter> NewCutter(int32_t maxFrameSize = 16 * 1024 * 1024) {
    auto cutter = std::make_shared<FrameCutter>(maxFrameSize);
    cutter->Start();
    return cutter;
}

// Each byte is one more than the last and wraps at 256: with seed 7 the byte at index 249 is 0. A
// piece lost or delivered twice therefore changes the hex.
ByteArray Payload(size_t size, uint8_t seed) {
    ByteArray bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
    return bytes;
}

// Three frames, one with an empty payload and one longer than a receive.
ByteArray ThreeFrames() {
    return Concat({WireFrame(VornMsgId::BYTE_DATA, 1, "AABBCC"), WireFrame(VornMsgId::BYTE_DATA, 2, ""),
                   WireFrame(VornMsgId::PONG, 3, Payload(1500, 7))});
}

std::vector<std::string> ThreeFramesExpected() {
    return {"8:aabbcc", "8:", "7:" + ToHex(Payload(1500, 7))};
}

// The stream is 16 + 13 + 1513 = 1542 bytes, so splits 1 to 1541 fall inside headers, inside
// payloads and exactly between frames, as at 16.
TEST(FrameCuttingTest, EverySplitPointDeliversTheSameFrames) {
    const ByteArray stream = ThreeFrames();
    for (size_t split = 1; split < stream.size(); ++split) {
        auto cutter = NewCutter();
        cutter->Receive(std::span(stream).first(split));
        cutter->Receive(std::span(stream).subspan(split));
        ASSERT_EQ(cutter->frames, ThreeFramesExpected()) << "split at " << split;
        EXPECT_EQ(cutter->drops, 0);
    }
}

// Here headers are put together from 13 receives, and the empty frame has no payload byte of its
// own that could complete it.
TEST(FrameCuttingTest, ByteByByteDeliversTheSameFrames) {
    const ByteArray stream = ThreeFrames();
    auto cutter = NewCutter();
    for (uint8_t byte : stream) cutter->Receive(std::span(&byte, 1));
    EXPECT_EQ(cutter->frames, ThreeFramesExpected());
}

TEST(FrameCuttingTest, FrameInReceivesOf5And20AndRestIsDeliveredOnce) {
    const ByteArray frame = WireFrame(VornMsgId::BYTE_DATA, 1, Payload(40, 1));
    auto cutter = NewCutter();
    cutter->Receive(std::span(frame).first(5));
    // After 25 of 53 bytes the header and 12 payload bytes are in, so nothing may be delivered
    // yet.
    cutter->Receive(std::span(frame).subspan(5, 20));
    EXPECT_TRUE(cutter->frames.empty());
    cutter->Receive(std::span(frame).subspan(25));
    EXPECT_EQ(cutter->frames, (std::vector<std::string>{"8:" + ToHex(Payload(40, 1))}));
}

TEST(FrameCuttingTest, LeftoverHeaderBytesWaitForTheNextReceive) {
    const ByteArray third = WireFrame(VornMsgId::BYTE_DATA, 3, "33");
    // 14 + 14 + 7 bytes: two whole frames and half of the third, cut inside its unique id.
    const ByteArray first =
        Concat({WireFrame(VornMsgId::BYTE_DATA, 1, "11"), WireFrame(VornMsgId::BYTE_DATA, 2, "22"),
                ByteArray(third.begin(), third.begin() + 7)});
    auto cutter = NewCutter();
    cutter->Receive(first);
    EXPECT_EQ(cutter->frames, (std::vector<std::string>{"8:11", "8:22"}));
    // An incomplete header waits in _fracBuff. It has to be empty once the frame is through, or
    // the seven old bytes would be taken for the start of the next header.
    EXPECT_EQ(cutter->tcpCon->_fracBuff.size(), 7u);
    cutter->Receive(std::span(third).subspan(7));
    EXPECT_EQ(cutter->frames, (std::vector<std::string>{"8:11", "8:22", "8:33"}));
    EXPECT_TRUE(cutter->tcpCon->_fracBuff.empty());
}

TEST(FrameCuttingTest, ManyFramesInOneReceive) {
    ByteArray stream;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        ByteArray payload = Payload(static_cast<size_t>(i % 5), static_cast<uint8_t>(i));
        stream = Concat({stream, WireFrame(VornMsgId::BYTE_DATA, static_cast<uint64_t>(i), payload)});
        expected.push_back("8:" + ToHex(payload));
    }
    // Twelve rounds of payload sizes 0 to 4 make 120 bytes and 60 headers add 780. These 900 bytes
    // must fit one buffer, or Receive() would split them and this would no longer be a single
    // receive.
    ASSERT_LE(stream.size(), static_cast<size_t>(TcpConnectData::BUFFER_SIZE));
    auto cutter = NewCutter();
    cutter->Receive(stream);
    EXPECT_EQ(cutter->frames, expected);
}

// All three frames arrive in one receive, so the loop in Receive() cannot hold back the third; the
// cutting itself has to stop after the drop. The DISCONNECT frame leads to DropPeer() and is not
// handed to FireRead().
TEST(FrameCuttingTest, DisconnectStopsDeliveryOfFramesBehindIt) {
    const ByteArray stream =
        Concat({WireFrame(VornMsgId::BYTE_DATA, 1, "01"), WireFrame(VornMsgId::DISCONNECT, 2),
                WireFrame(VornMsgId::BYTE_DATA, 3, "03")});
    auto cutter = NewCutter();
    cutter->Receive(stream);
    EXPECT_EQ(cutter->frames, (std::vector<std::string>{"8:01"}));
    EXPECT_EQ(cutter->drops, 1);
}

TEST(FrameCuttingTest, AnnouncedLengthIsBounded) {
    struct Case {
        const char* name;
        int32_t announced;
        bool refused;
    } cases[] = {{"AtLimit", 100, false},
                 {"AboveLimit", 101, true},
                 {"Huge", INT32_MAX, true},
                 {"Negative", -1, true}};
    // The limit applies to the payload length alone: 100 passes although the whole frame is 113
    // bytes. Refusal is an exception raised on the header, before any payload has arrived.
    for (const Case& c : cases) {
        auto cutter = NewCutter(100);
        ByteArray header = WireHeader(VornMsgId::BYTE_DATA, 1, c.announced);
        if (c.refused) {
            EXPECT_ANY_THROW(cutter->Receive(header)) << c.name;
            // Split so that the check happens on a header that came in pieces.
            auto split = NewCutter(100);
            // Nine bytes cover the message id and the unique id; the four length bytes come with
            // the second receive.
            split->Receive(std::span(header).first(9));
            EXPECT_ANY_THROW(split->Receive(std::span(header).subspan(9))) << c.name;
        } else {
            cutter->Receive(Concat({header, Payload(static_cast<size_t>(c.announced), 0)}));
            EXPECT_EQ(cutter->frames.size(), 1u) << c.name;
        }
    }
}

// The header announces 16 MiB but no payload follows, so the pending message holds just the 13
// header bytes. _reqLength keeps the announced payload length, without the header.
TEST(FrameCuttingTest, AnnouncedLengthIsNotAllocatedUpFront) {
    auto cutter = NewCutter();
    cutter->Receive(WireHeader(VornMsgId::BYTE_DATA, 1, 16 * 1024 * 1024));
    ASSERT_TRUE(cutter->tcpCon->_msg);
    EXPECT_EQ(cutter->tcpCon->_msg->_byteList.GetTotalSize(), 13);
    EXPECT_EQ(cutter->tcpCon->_msg->_reqLength, 16 * 1024 * 1024);
}

}  // namespace
