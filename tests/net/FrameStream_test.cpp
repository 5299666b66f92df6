/*
 * Pins the byte layout of FrameStream and how it builds, parses, extends and copies frames.
 * Numbers in the header are little-endian: message id (1 byte), unique id (8), payload length (4),
 * then the payload. The reliable form carries a further 8-byte sequence id at the end, which
 * ExtractSqnId() reads back.
 */
#include <gtest/gtest.h>

#include "net/frame/FrameStream.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using NetTest::FromHex;
using NetTest::ToHex;

namespace {

// frameHex has to be lower case because it is compared as text with the output of ToHex().
struct BuildCase {
    const char* name;
    VornMsgId id;
    uint64_t uniqueId;
    const char* payloadHex;
    const char* frameHex;
};

class FrameBuildTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(FrameBuildTest, LaysOutHeaderAndPayloadInAnExactBuffer) {
    const BuildCase& c = GetParam();
    FrameStream frame(c.id, c.uniqueId, FromHex(c.payloadHex), true);
    EXPECT_EQ(ToHex(frame.GetFrameBytes()), c.frameHex);
    EXPECT_EQ(frame._msgId, c.id);
    EXPECT_EQ(frame._uniqueId, c.uniqueId);
    // A built frame keeps header and payload together in _streamData, whereas a parsed one keeps
    // the payload alone. The size check rules out spare room behind the frame.
    EXPECT_EQ(frame._streamData.StartPointer(), 0);
    EXPECT_EQ(frame._streamData.GetBytes().size(), FromHex(c.frameHex).size());
}

// LargeUniqueId has a different value in each byte, so a wrong byte order would show:
// 0x0102030405060708 is written as 08 07 06 05 04 03 02 01.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameBuildTest,
    ::testing::Values(BuildCase{"ByteData", VornMsgId::BYTE_DATA, 1, "AABBCC",
                                "08010000000000000003000000aabbcc"},
                      BuildCase{"Disconnect", VornMsgId::DISCONNECT, 7, "", "05070000000000000000000000"},
                      BuildCase{"LargeUniqueId", VornMsgId::PING, 0x0102030405060708ULL, "0000000000000000",
                                "060807060504030201080000000000000000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameStreamTest, ParsesReceivedFrameIntoPayloadOnly) {
    FrameStream frame(FromHex("08010000000000000003000000AABBCC"));
    EXPECT_EQ(frame._msgId, VornMsgId::BYTE_DATA);
    EXPECT_EQ(frame._uniqueId, 1u);
    EXPECT_EQ(frame._streamData.StartPointer(), 0);
    EXPECT_EQ(frame._streamData.Size(), 3);
    EXPECT_EQ(ToHex(frame._streamData.GetBytes()), "aabbcc");
}

TEST(FrameStreamTest, EmptyPayloadReadsAsEmptyAfterReset) {
    FrameStream frame(FromHex("08010000000000000000000000"));
    frame._streamData.ResetPointer();
    EXPECT_EQ(frame._streamData.Size(), 0);
    EXPECT_THROW(frame._streamData.ReadByte(), TeskByteError);
}

// The given size wins over the length in the header: of 15 bytes 13 are header, which leaves two
// payload bytes although three are announced.
TEST(FrameStreamTest, ReadFrameStopsAtGivenSize) {
    FrameStream frame;
    frame.ReadFrame(FromHex("08010000000000000003000000AABBCCDD"), 15);
    EXPECT_EQ(ToHex(frame._streamData.GetBytes()), "aabb");
}

// Twelve bytes, one short of a full header.
TEST(FrameStreamTest, ShortFrameIsRefused) {
    FrameStream frame;
    EXPECT_THROW(frame.ReadFrame(FromHex("080100000000000000030000"), -1), TeskByteError);
}

// The sequence id goes behind the payload without being counted: the length field stays 3 while
// the result grows from 16 to 24 bytes.
TEST(FrameStreamTest, SqnFrameBytesAppendSequenceIdAndLeaveFrameUnchanged) {
    FrameStream frame(VornMsgId::BYTE_DATA, 1, FromHex("AABBCC"), false);
    EXPECT_EQ(ToHex(frame.CreateSqnFrameBytes(5)), "08010000000000000003000000aabbcc0500000000000000");
    EXPECT_EQ(ToHex(frame.GetFrameBytes()), "08010000000000000003000000aabbcc");
}

// Here the announced length of 11 covers three data bytes and the eight of the id. The id stays in
// the stream after extraction, so Size() is still 11.
TEST(FrameStreamTest, ExtractSqnIdKeepsReadPositionAndSize) {
    FrameStream frame(FromHex("0801000000000000000B000000AABBCC0500000000000000"));
    frame.ExtractSqnId();
    EXPECT_EQ(frame._sqnId, 5u);
    EXPECT_EQ(frame._streamData.StartPointer(), 0);
    EXPECT_EQ(frame._streamData.Size(), 11);
}

// Three payload bytes cannot hold an eight-byte id.
TEST(FrameStreamTest, ExtractSqnIdOfShortPayloadThrows) {
    FrameStream frame(FromHex("08010000000000000003000000AABBCC"));
    EXPECT_THROW(frame.ExtractSqnId(), TeskByteError);
}

TEST(FrameStreamTest, CloneIsIndependent) {
    FrameStream original(FromHex("0801000000000000000B000000AABBCC0500000000000000"));
    original.ExtractSqnId();
    auto copy = original.Clone();
    EXPECT_EQ(copy->_msgId, VornMsgId::BYTE_DATA);
    EXPECT_EQ(copy->_uniqueId, 1u);
    // The extracted sequence id is not carried over to the copy, although its bytes are still in
    // the payload.
    EXPECT_EQ(copy->_sqnId, 0u);
    EXPECT_EQ(copy->_streamData.ReadByte(), 0xAA);
    // Changing the original after cloning shows that the two do not share a buffer. Its read below
    // also starts at the first byte, so reading the copy did not move the original's position.
    original._streamData[0] = 0x11;
    copy->_streamData.ResetPointer();
    EXPECT_EQ(copy->_streamData.ReadByte(), 0xAA);
    EXPECT_EQ(original._streamData.ReadByte(), 0x11);
}

TEST(FrameStreamTest, CloneOfEmptyPayloadStaysEmpty) {
    FrameStream original(FromHex("05010000000000000000000000"));
    auto copy = original.Clone();
    copy->_streamData.ResetPointer();
    EXPECT_EQ(copy->_streamData.Size(), 0);
}

}  // namespace
