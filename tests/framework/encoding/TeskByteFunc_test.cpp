/*
 * Checks the helper functions that turn values into little-endian bytes and back, either at an
 * offset in a plain array or through a buffer's read pointer. Lists, texts and byte arrays share
 * one layout, a 4-byte count or length followed by the content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteFunc.h"

namespace {

TEST(TeskByteFunc, ZeroIntBytes) {
    EXPECT_EQ(Hex(TeskByteFunc::GetZeroIntBytes()), "00 00 00 00");
}

TEST(TeskByteFunc, IntAndUintLists) {
    const std::vector<uint32_t> uints = {1, 2};
    EXPECT_EQ(Hex(TeskByteFunc::ToByteData(uints)), "02 00 00 00 01 00 00 00 02 00 00 00");
    const std::vector<int32_t> ints = {-1};
    EXPECT_EQ(Hex(TeskByteFunc::ToByteData(ints)), "01 00 00 00 FF FF FF FF");
    EXPECT_EQ(Hex(TeskByteFunc::ToByteData(std::vector<int32_t>{})), "00 00 00 00");
    // A null list and an empty one both give just the zero count, so a reader cannot tell them
    // apart.
    const std::vector<int32_t>* absent = nullptr;
    EXPECT_EQ(Hex(TeskByteFunc::ToByteData(absent)), "00 00 00 00");
}

TEST(TeskByteFunc, UintListReadsBackAndAdvances) {
    TeskByte data(Bytes({2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xEE}));
    EXPECT_EQ(data.ReadUIntArray(), (std::vector<uint32_t>{1, 2}));
    // The count and two elements take 4 + 2 * 4 = 12 bytes, so the trailing 0xEE must be left for
    // the next read.
    EXPECT_EQ(data.StartPointer(), 12);
    EXPECT_EQ(data.ReadByte(), 0xEE);
}

TEST(TeskByteFunc, UintListRefusesBadCountsBeforeReading) {
    TeskByte negative(Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_THROW(negative.ReadUIntArray(), TeskByteError);
    // The count 0x3FFFFFFF times 4 is 0xFFFFFFFC, which is -4 as a signed 32-bit number, so the
    // byte size has to be worked out in a wider type to be refused.
    TeskByte huge(Bytes({0xFF, 0xFF, 0xFF, 0x3F, 1, 0, 0, 0}));
    EXPECT_THROW(huge.ReadUIntArray(), TeskByteError);
    EXPECT_EQ(huge.StartPointer(), 0);
}

TEST(TeskByteFunc, ReadStringsAtOffsetReportWhatWasRead) {
    const ByteArray bytes = Bytes({0xAA, 2, 0, 0, 0, 0xC3, 0xA9, 0xBB});
    int32_t read = 0;
    EXPECT_EQ(TeskByteFunc::ReadUTF8String(bytes, 1, read), "\xC3\xA9");
    // The reported size covers the length field and the content, 4 + 2, but not the starting
    // offset; a caller adds it to the offset to reach the next value.
    EXPECT_EQ(read, 6);
    // The two bytes are one UTF-8 character, but the ASCII reader works byte by byte and puts a
    // question mark for each byte above 0x7F.
    EXPECT_EQ(TeskByteFunc::ReadASCIIString(bytes, 1, read), "??");
    EXPECT_EQ(read, 6);
    EXPECT_EQ(TeskByteFunc::ReadLenByteArray(bytes, 1, read), Bytes({0xC3, 0xA9}));
    EXPECT_EQ(read, 6);
}

TEST(TeskByteFunc, ReadFromBufferAdvancesIt) {
    TeskByte data;
    data.Write(std::string("ab"));
    data.Write(std::string(""));
    data.Write(uint8_t{7});
    // Writing moved the position on, so the buffer is rewound before reading. The first text takes
    // 4 + 2 = 6 bytes and the second brings the pointer to 10.
    data.ResetPointer();
    EXPECT_EQ(data.ReadUTF8String(), "ab");
    EXPECT_EQ(data.StartPointer(), 6);
    EXPECT_EQ(data.ReadASCIIString(), "");
    EXPECT_EQ(data.StartPointer(), 10);
    EXPECT_EQ(data.ReadByte(), 7);
}

TEST(TeskByteFunc, VectorRoundTrip) {
    TeskByte data(TeskByteFunc::GetBytes(TeskVector3{1.5f, -0.25f, 3.0f}));
    // These components have exact float representations, so they can be compared for equality;
    // three floats make 12 bytes.
    EXPECT_EQ(data.ReadVector3(), (TeskVector3{1.5f, -0.25f, 3.0f}));
    EXPECT_EQ(data.StartPointer(), 12);
}

TEST(TeskByteFunc, ByteArrayCompare) {
    const ByteArray empty1;
    const ByteArray empty2;
    const ByteArray a = Bytes({1, 2});
    const ByteArray b = Bytes({1, 3});
    const ByteArray longer = Bytes({1, 2, 3});
    EXPECT_TRUE(TeskByteFunc::ByteArrayCompare(empty1, empty2));
    EXPECT_TRUE(TeskByteFunc::ByteArrayCompare(&a, &a));
    EXPECT_TRUE(TeskByteFunc::ByteArrayCompare(a, Bytes({1, 2})));
    EXPECT_FALSE(TeskByteFunc::ByteArrayCompare(a, b));
    EXPECT_FALSE(TeskByteFunc::ByteArrayCompare(a, longer));
    // The pointer overloads accept null: it equals only another null, not an existing array.
    EXPECT_FALSE(TeskByteFunc::ByteArrayCompare(&a, nullptr));
    EXPECT_FALSE(TeskByteFunc::ByteArrayCompare(nullptr, &a));
    EXPECT_TRUE(TeskByteFunc::ByteArrayCompare(nullptr, nullptr));
}

}  // namespace
