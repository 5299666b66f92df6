#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskByteList.h"

namespace {

// One value written by the same Write overload on both composers.
struct LayoutCase {
    std::string name;
    std::function<void(TeskByteList&)> writeList;
    std::function<void(TeskByte&)> writeBuffer;
    std::string expected;
};

template <class T>
LayoutCase Case(std::string name, T value, std::string expected) {
    return {std::move(name), [value](TeskByteList& list) { list.Write(value); },
            [value](TeskByte& buffer) { buffer.Write(value); }, std::move(expected)};
}

const LayoutCase layoutCases[] = {
    Case("byte", uint8_t{0xAB}, "AB"),
    Case("bool true", true, "01"),
    Case("bool false", false, "00"),
    Case("int32 minus one", int32_t{-1}, "FF FF FF FF"),
    Case("int32 little-endian", int32_t{0x01020304}, "04 03 02 01"),
    Case("int32 min", std::numeric_limits<int32_t>::min(), "00 00 00 80"),
    Case("uint32 max", std::numeric_limits<uint32_t>::max(), "FF FF FF FF"),
    Case("int64 minus two", int64_t{-2}, "FE FF FF FF FF FF FF FF"),
    Case("uint64 one", uint64_t{1}, "01 00 00 00 00 00 00 00"),
    Case("uint64 high byte", uint64_t{0x8000000000000000ull}, "00 00 00 00 00 00 00 80"),
    Case("float one", 1.0f, "00 00 80 3F"),
    Case("float minus two", -2.0f, "00 00 00 C0"),
    Case("double one", 1.0, "00 00 00 00 00 00 F0 3F"),
    Case("double NaN keeps its bits", std::numeric_limits<double>::quiet_NaN(), "00 00 00 00 00 00 F8 7F"),
    Case("empty text", std::string(), "00 00 00 00"),
    Case("ascii text", std::string("ab"), "02 00 00 00 61 62"),
    Case("e acute counts UTF-8 bytes", std::string("\xC3\xA9"), "02 00 00 00 C3 A9"),
    Case("Thai letter takes three bytes", std::string("\xE0\xB8\x81"), "03 00 00 00 E0 B8 81"),
    Case("emoji takes four bytes", std::string("\xF0\x9F\x98\x80"), "04 00 00 00 F0 9F 98 80"),
    Case("malformed text is written repaired", std::string("a\xFF"), "04 00 00 00 61 EF BF BD"),
    Case("C string literal is a text", "hi", "02 00 00 00 68 69"),
};

class WriteLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WriteLayoutTest, ByteListChunkHasTheLayout) {
    TeskByteList list;
    GetParam().writeList(list);
    EXPECT_EQ(Hex(list.GetBytes()), GetParam().expected);
    EXPECT_EQ(list.GetTotalSize(), static_cast<int32_t>(list.GetBytes().size()));
}

TEST_P(WriteLayoutTest, BufferAppendHasTheSameLayout) {
    TeskByte buffer;
    GetParam().writeBuffer(buffer);
    EXPECT_EQ(Hex(buffer.CompressBytes()), GetParam().expected);
    EXPECT_EQ(buffer.Index(), buffer.Size());
    EXPECT_EQ(buffer.StartPointer(), 0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, WriteLayoutTest, ::testing::ValuesIn(layoutCases), CaseName());

TEST(WriteLayout, LengthPrefixedBytesOnBothComposers) {
    const ByteArray payload = Bytes({1, 2, 3});
    TeskByteList list;
    list.WriteLenByteArray(payload);
    TeskByte buffer;
    buffer.WriteLenByteArray(payload);
    EXPECT_EQ(Hex(list.GetBytes()), "03 00 00 00 01 02 03");
    EXPECT_EQ(Hex(buffer.CompressBytes()), "03 00 00 00 01 02 03");
    EXPECT_EQ(Hex(TeskByteFunc::GetLenByteArray({})), "00 00 00 00");
}

TEST(WriteLayout, AbsentTextIsAnError) {
    const char* absent = nullptr;
    TeskByteList list;
    TeskByte buffer;
    EXPECT_THROW(list.Write(absent), TeskByteError);
    EXPECT_THROW(buffer.Write(absent), TeskByteError);
    EXPECT_EQ(list.GetTotalSize(), 0);
}

TEST(WriteLayout, AsciiStringReplacesEachNonAsciiCharacter) {
    // e acute (2 bytes), a Thai letter (3 bytes) and an emoji (4 bytes) each become one '?'.
    EXPECT_EQ(Hex(TeskByteFunc::GetASCIIBytes("a\xC3\xA9\xE0\xB8\x81\xF0\x9F\x98\x80z")),
              "05 00 00 00 61 3F 3F 3F 7A");
}

TEST(WriteLayout, VectorIsThreeFloats) {
    EXPECT_EQ(Hex(TeskByteFunc::GetBytes(TeskVector3{1.0f, -2.0f, 0.0f})),
              "00 00 80 3F 00 00 00 C0 00 00 00 00");
}

}  // namespace
