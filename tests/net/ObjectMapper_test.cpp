/*
 * Checks how ObjectMapper turns typed values into bytes and back, and which types and array shapes
 * it refuses. Streams are written as hex, and each Map call takes its bytes off the front, so the
 * order of the calls must match the layout. The tests share the process-wide instance, so one that
 * replaces it has to put the old one back.
 */
#include <gtest/gtest.h>

#include "net/frame/ObjectMapper.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using NetTest::FromHex;
using NetTest::ToHex;

namespace {

enum class Small : uint16_t { A = 1, B = 0x0203 };

TeskByte Bytes(const char* hex) {
    return TeskByte(FromHex(hex));
}

TEST(ObjectMapperTest, ReadsTypedValuesInOrder) {
    // Split by spaces: 5 in eight bytes, 0x2A = 42 in four, 0x0203 in two, one bool byte, then
    // length 2 and the letters hi. Numbers are little-endian.
    TeskByte stream = Bytes("0500000000000000 2A000000 0302 01 02000000 6869");
    ObjectMapper& mapper = ObjectMapper::Instance();
    EXPECT_EQ(mapper.Map<uint64_t>(stream), 5u);
    EXPECT_EQ(mapper.Map<int32_t>(stream), 42);
    EXPECT_EQ(mapper.Map<Small>(stream), Small::B);
    EXPECT_TRUE(mapper.Map<bool>(stream));
    EXPECT_EQ(mapper.Map<std::string>(stream), "hi");
    EXPECT_EQ(stream.Size(), 0);
}

TEST(ObjectMapperTest, StringWithNonPositiveLengthIsEmpty) {
    // The length reads as -1. Just those four bytes may be consumed, so 07 is still there for
    // ReadByte.
    TeskByte stream = Bytes("FFFFFFFF 07");
    EXPECT_EQ(ObjectMapper::Instance().Map<std::string>(stream), "");
    EXPECT_EQ(stream.ReadByte(), 7);
}

TEST(ObjectMapperTest, WritesArgumentsWithTheirOwnKinds) {
    TeskByte bytes;
    ObjectMapper::Instance().MapBytes(bytes, uint8_t{1}, int32_t{-1}, std::string("hi"), nullptr, Small::A,
                                      uint64_t{5}, true, 1.0);
    // nullptr adds the single 00 after 6869, and Small::A takes two bytes because of its
    // underlying type.
    EXPECT_EQ(ToHex(bytes.GetValidBytes()), "01ffffffff020000006869000100050000000000000001000000000000f03f");
}

TEST(ObjectMapperTest, ByteArraysOfRankOneToFourRoundTrip) {
    ObjectMapper& mapper = ObjectMapper::Instance();
    for (int32_t rank = 1; rank <= 4; ++rank) {
        MappedByteArray array;
        array.lengths.assign(static_cast<size_t>(rank), 2);
        array.data.resize(static_cast<size_t>(1 << rank));
        for (size_t i = 0; i < array.data.size(); ++i) array.data[i] = static_cast<uint8_t>(i);
        TeskByte bytes;
        mapper.MapBytes(bytes, array);
        // One four-byte length per dimension, then the data: rank 3 gives 12 + 8 = 20.
        EXPECT_EQ(bytes.Size(), 4 * rank + (1 << rank));
        auto read = std::get<MappedByteArray>(mapper.Map(MapType{TeskValueKind::Byte, rank}, bytes));
        EXPECT_EQ(read, array) << "rank " << rank;
    }
}

TEST(ObjectMapperTest, RefusedKindsAndShapesGiveTheirMessages) {
    ObjectMapper& mapper = ObjectMapper::Instance();
    // Five lengths of 1 and one data byte form a complete rank 5 array, so that refusal comes from
    // the rank and not from missing bytes.
    TeskByte stream = Bytes("01000000 01000000 01000000 01000000 01000000 00");
    struct Case {
        MapType type;
        const char* message;
    } cases[] = {
        {{TeskValueKind::Vector3, 0}, "The type vector is not allowed to be sent over the Network (yet)"},
        {{TeskValueKind::Int, 1}, "Currently only byte arrays can be sent as arrays"},
        {{TeskValueKind::Byte, 5}, "Currently the system only supports up to 4 dimensions in an array"},
    };
    for (const Case& c : cases) {
        try {
            mapper.Map(c.type, stream);
            ADD_FAILURE() << "no exception for " << c.type.Name();
        } catch (const BaseNetworkException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ObjectMapperTest, ArrayLengthsBeyondTheBytesLeftThrowBeforeAllocating) {
    ObjectMapper& mapper = ObjectMapper::Instance();
    // The lengths are INT32_MAX, -1, 4096 x 4096 with one byte left, and 2 with none left.
    struct Case {
        const char* hex;
        int32_t rank;
    } cases[] = {{"FFFFFF7F 00", 1}, {"FFFFFFFF", 1}, {"00100000 00100000 AA", 2}, {"02000000", 1}};
    for (const Case& c : cases) {
        TeskByte stream = Bytes(c.hex);
        EXPECT_THROW(mapper.Map(MapType{TeskValueKind::Byte, c.rank}, stream), TeskByteError) << c.hex;
    }
}

TEST(ObjectMapperTest, ReplacementBecomesTheDefault) {
    struct Counting : ObjectMapper {
        int calls = 0;
        MappedValue Map(const MapType& type, TeskByte& stream) override {
            ++calls;
            return ObjectMapper::Map(type, stream);
        }
    };
    ObjectMapper& before = ObjectMapper::Instance();
    Counting counting;
    counting.UseAsDefault();
    TeskByte stream = Bytes("07000000");
    EXPECT_EQ(ObjectMapper::Instance().Map<int32_t>(stream), 7);
    EXPECT_EQ(counting.calls, 1);
    // Must happen before counting goes out of scope, or the default would refer to a destroyed
    // object.
    before.UseAsDefault();
    EXPECT_EQ(&ObjectMapper::Instance(), &before);
}

}  // namespace
