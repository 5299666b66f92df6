#include <gtest/gtest.h>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskDirtyByte.h"

namespace {

TEST(TeskDirtyByte, OneSlotWithAndWithoutSize) {
    TeskDirtyByte dirty;
    dirty.SetData(2, Bytes({5, 0, 0, 0}));
    EXPECT_EQ(Hex(dirty.GetBytes(true)), "05 00 00 00 04 05 00 00 00");
    EXPECT_EQ(Hex(dirty.GetBytes(false)), "04 05 00 00 00");
}

TEST(TeskDirtyByte, NoSlotStillWritesTheMask) {
    TeskDirtyByte dirty;
    EXPECT_EQ(Hex(dirty.GetBytes(true)), "01 00 00 00 00");
    EXPECT_EQ(Hex(dirty.GetBytes(false)), "00");
}

TEST(TeskDirtyByte, SlotsFollowInSlotOrderWhateverTheSetOrder) {
    TeskDirtyByte dirty;
    dirty.SetData(7, Bytes({0x77}));
    dirty.SetData(0, Bytes({0x00, 0x01}));
    dirty.SetData(3, {});  // present, but empty
    EXPECT_EQ(Hex(dirty.GetBytes(true)), "04 00 00 00 89 00 01 77");
}

TEST(TeskDirtyByte, BadOrRepeatedSlotIsAnError) {
    TeskDirtyByte dirty;
    EXPECT_THROW(dirty.SetData(8, Bytes({1})), TeskByteError);
    EXPECT_THROW(dirty.SetData(-1, Bytes({1})), TeskByteError);
    dirty.SetData(1, Bytes({1}));
    EXPECT_THROW(dirty.SetData(1, Bytes({2, 3})), TeskByteError);
    EXPECT_EQ(Hex(dirty.GetBytes(true)), "02 00 00 00 02 01");
}

}  // namespace
