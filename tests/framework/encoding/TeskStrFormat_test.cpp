#include <gtest/gtest.h>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/encoding/TeskStrFormat.h"

namespace {

TEST(TeskStrFormat, LayoutAndRoundTrip) {
    TeskStrFormat format;
    format._format = "{0}:{1}";
    format._params = {"a", ""};
    TeskByteList list;
    format.WriteToByteList(list);
    const ByteArray bytes = list.GetBytes();
    EXPECT_EQ(Hex(bytes), "07 00 00 00 7B 30 7D 3A 7B 31 7D 02 00 00 00 01 00 00 00 61 00 00 00 00");
    TeskByte data(bytes);
    EXPECT_EQ(TeskStrFormat::CreateFromByteData(data), format);
    EXPECT_EQ(data.Size(), 0);
}

TEST(TeskStrFormat, EmptyFormatRoundTrips) {
    TeskByteList list;
    TeskStrFormat().WriteToByteList(list);
    EXPECT_EQ(Hex(list.GetBytes()), "00 00 00 00 00 00 00 00");
    TeskByte data(list.GetBytes());
    EXPECT_EQ(TeskStrFormat::CreateFromByteData(data), TeskStrFormat());
}

}  // namespace
