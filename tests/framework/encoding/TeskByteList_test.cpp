/*
 * Checks the list that collects chunks of bytes, keeps a running total of their sizes and joins
 * them in order into one message. GetBytes gives the joined chunks alone, while GetBytesWithSize
 * puts the total in front as a 4-byte length, which makes the result usable as a nested record.
 * Chunks can be replaced later through the index that Append returns, as long as the total stays
 * right.
 */
#include <gtest/gtest.h>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskByteList.h"

namespace {

TEST(TeskByteList, EmptyListGivesEmptyRecord) {
    TeskByteList list;
    EXPECT_TRUE(list.GetBytes().empty());
    EXPECT_EQ(Hex(list.GetBytesWithSize()), "00 00 00 00");
}

TEST(TeskByteList, RecordOfOneIntIsPrefixedWithItsLength) {
    TeskByteList list;
    list.Write(int32_t{7});
    EXPECT_EQ(Hex(list.GetBytesWithSize()), "04 00 00 00 07 00 00 00");
}

TEST(TeskByteList, ChunksAreJoinedInOrderAndCounted) {
    TeskByteList list;
    EXPECT_EQ(list.Append(uint8_t{9}), 0);
    EXPECT_EQ(list.Append(Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})), 1);
    list.Write(std::string("x"));
    list.Write(uint64_t{2});
    // The text "x" takes 4 length bytes plus 1, and the uint64_t takes 8, which makes 24 in total.
    EXPECT_EQ(list.GetTotalSize(), 1 + 10 + 5 + 8);
    EXPECT_EQ(Hex(list.GetBytes()),
              "09 01 02 03 04 05 06 07 08 09 0A 01 00 00 00 78 02 00 00 00 00 00 00 00");
}

TEST(TeskByteList, NestedRecordAndAbsentRecord) {
    TeskByteList inner;
    inner.Write(uint8_t{5});
    TeskByteList message;
    message.Write(uint8_t{1});
    // The inner record already carries its length, so it is added without another prefix. Four
    // zero bytes stand for the absent record that follows.
    message.WriteByteArray(inner.GetBytesWithSize());
    message.WriteByteArray(TeskByteFunc::GetZeroIntBytes());
    EXPECT_EQ(Hex(message.GetBytes()), "01 01 00 00 00 05 00 00 00 00");
}

TEST(TeskByteList, SetAtCorrectsTheTotal) {
    TeskByteList list;
    list.Write(int32_t{1});
    const int32_t slot = list.Append(Bytes({0xAA}));
    list.SetAt(slot, Bytes({1, 2, 3}));
    // SetAt takes the old chunk's size off the total and adds the new one: 5 - 1 + 3 = 7.
    EXPECT_EQ(list.GetTotalSize(), 7);
    EXPECT_EQ(Hex(list.GetBytes()), "01 00 00 00 01 02 03");
    // An empty chunk keeps its slot and counts as 0 bytes, so the total falls from 7 to 3.
    list.SetAt(0, {});
    EXPECT_EQ(list.GetTotalSize(), 3);
    EXPECT_EQ(Hex(list.GetBytesWithSize()), "03 00 00 00 01 02 03");
}

TEST(TeskByteList, SetNoSizeChangePatchesEqualLength) {
    TeskByteList list;
    // Reserves room for a count that is known only later. The patch has the same four bytes, so
    // the total of 5 needs no correction.
    const int32_t count = list.Append(TeskByteFunc::GetZeroIntBytes());
    list.Write(uint8_t{7});
    list.SetNoSizeChange(count, Bytes({2, 0, 0, 0}));
    EXPECT_EQ(list.GetTotalSize(), 5);
    EXPECT_EQ(Hex(list.GetBytes()), "02 00 00 00 07");
}

TEST(TeskByteList, BadIndexOrLengthIsAnError) {
    TeskByteList list;
    list.Write(int32_t{1});
    // The list holds one chunk, so 0 is the only valid index; 1, the next free position, is
    // refused as well.
    EXPECT_THROW(list.SetAt(1, Bytes({1})), TeskByteError);
    EXPECT_THROW(list.SetAt(-1, Bytes({1})), TeskByteError);
    EXPECT_THROW(list.SetNoSizeChange(1, Bytes({1})), TeskByteError);
    // A patch of another length would make the total lie about the chunks.
    EXPECT_THROW(list.SetNoSizeChange(0, Bytes({1, 2, 3, 4, 5})), TeskByteError);
    // The four refused calls must have left both the chunk and the total as they were.
    EXPECT_EQ(Hex(list.GetBytesWithSize()), "04 00 00 00 01 00 00 00");
}

TEST(TeskByteList, ClearEmptiesTheList) {
    TeskByteList list;
    list.Write(std::string("abc"));
    list.Clear();
    EXPECT_EQ(list.GetTotalSize(), 0);
    EXPECT_EQ(list.GetChunkCount(), 0);
    EXPECT_TRUE(list.GetBytes().empty());
}

}  // namespace
