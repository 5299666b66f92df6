/*
 * Checks the byte buffer that serves as both writer and reader over one storage array.
 * StartPointer is the read position, Size the number of valid bytes from there on, and
 * CompressBytes returns just those bytes, while GetBytes exposes the whole storage. Sequential
 * reads move the pointer and shrink Size until ResetPointer rewinds; access by offset leaves the
 * pointer alone unless asked to move it. The tests go from these counters through loading,
 * composing and reading to positioned and typed access.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"

namespace {

TEST(TeskByteCounters, NewBufferHasOneByteOfStorage) {
    TeskByte buffer;
    // A new buffer has one byte of storage but no data, so the storage length must not be taken
    // for the data length.
    EXPECT_EQ(buffer.GetBytes().size(), 1u);
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_EQ(buffer.StartPointer(), 0);
    EXPECT_EQ(buffer.Index(), 0);
}

TEST(TeskByteCounters, ReadAdvancesAndResetRewinds) {
    TeskByte buffer(Bytes({1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(buffer.ReadInt(), 1);
    EXPECT_EQ(buffer.StartPointer(), 4);
    EXPECT_EQ(buffer.Size(), 4);
    // Index is not a fixed end mark: after the read it stands at 4, although the buffer holds 8
    // bytes.
    EXPECT_EQ(buffer.Index(), 4);
    EXPECT_EQ(buffer.TempIndex(), 0);
    buffer.ResetPointer();
    EXPECT_EQ(buffer.StartPointer(), 0);
    EXPECT_EQ(buffer.Size(), 8);
    // Rewinding makes all 8 bytes valid again. Read as one little-endian number, the first int, 1,
    // is the low half and the second, 2, the high half.
    EXPECT_EQ(buffer.ReadLong(), 0x0000000200000001);
}

TEST(TeskByteCounters, StorageGrowsToExactlyTheDataLength) {
    TeskByte buffer;
    buffer.Write(int32_t{1});
    buffer.Write(uint8_t{2});
    // The storage grows from 1 to 4 and then to 5 bytes, so after these writes it has no spare
    // room beyond the data.
    EXPECT_EQ(buffer.GetBytes().size(), 5u);
    EXPECT_EQ(buffer.Size(), 5);
    EXPECT_EQ(buffer.Index(), 5);
}

TEST(TeskByteCounters, ClearKeepsStorageAndRawAddsMarker) {
    TeskByte buffer;
    buffer.Write(int64_t{-1});
    // With true, Clear leaves a single data byte 01 at the front instead of an empty buffer, so
    // Size and Index are 1.
    buffer.Clear(true);
    EXPECT_EQ(buffer.Size(), 1);
    EXPECT_EQ(buffer.Index(), 1);
    EXPECT_EQ(Hex(buffer.CompressBytes()), "01");
    EXPECT_EQ(buffer.GetBytes().size(), 8u);  // stale bytes past the data stay
    buffer.Clear();
    EXPECT_TRUE(buffer.CompressBytes().empty());
}

TEST(TeskByteCounters, SetSizeGrowsStorageAndKeepsWritePosition) {
    TeskByte buffer;
    // Only Size and the storage follow the new value; Index stays 0, so the two counters no longer
    // agree after this call.
    buffer.SetSize(16);
    EXPECT_EQ(buffer.Size(), 16);
    EXPECT_EQ(buffer.Index(), 0);
    EXPECT_GE(buffer.GetBytes().size(), 16u);
    EXPECT_THROW(buffer.SetSize(-1), TeskByteError);
}

TEST(TeskByteLoad, CloneCopiesAllOrTheFirstBytes) {
    const ByteArray input = Bytes({1, 2, 3, 4, 5});
    TeskByte buffer;
    // A count of 0 means the whole input, not nothing. A later Clone replaces the content, and a
    // count larger than the input fails.
    buffer.Clone(input, 0);
    EXPECT_EQ(buffer.Size(), 5);
    EXPECT_EQ(Hex(buffer.CompressBytes()), "01 02 03 04 05");
    buffer.Clone(input, 3);
    EXPECT_EQ(buffer.Size(), 3);
    EXPECT_EQ(buffer.Index(), 3);
    EXPECT_EQ(Hex(buffer.CompressBytes()), "01 02 03");
    EXPECT_THROW(buffer.Clone(input, 6), TeskByteError);
}

TEST(TeskByteLoad, CloneOfAnotherBufferTakesItsValidBytes) {
    TeskByte source(Bytes({9, 8, 7, 6}));
    // Moves past the 9, so only 08 07 06 are still valid and get cloned.
    source.ReadByte();
    TeskByte copy;
    copy.Clone(source);
    EXPECT_EQ(Hex(copy.CompressBytes()), "08 07 06");
    // Cloning from oneself moves the valid bytes to the front.
    source.Clone(source);
    EXPECT_EQ(source.StartPointer(), 0);
    EXPECT_EQ(Hex(source.CompressBytes()), "08 07 06");
}

TEST(TeskByteLoad, AttachAdoptsWithoutCopying) {
    ByteArray payload = Bytes({1, 2, 3});
    // The address is taken before the move. A moved vector hands over its storage, so finding the
    // same address in the buffer shows that no bytes were copied.
    const uint8_t* storage = payload.data();
    TeskByte buffer;
    buffer.Attach(std::move(payload));
    EXPECT_EQ(buffer.GetBytes().data(), storage);
    EXPECT_EQ(buffer.Size(), 3);
}

TEST(TeskByteCompose, AppendVariants) {
    TeskByte other(Bytes({5, 6, 7}));
    // One byte is consumed first, so appending this buffer adds only 06 07.
    other.ReadByte();
    TeskByte buffer;
    buffer.Append(uint8_t{1});
    buffer.Append(Bytes({2, 3}));
    buffer.Append(other);
    // A null buffer adds nothing and is no error.
    buffer.Append(static_cast<const TeskByte*>(nullptr));
    // The arguments after the array are offset and count: skipping one byte and taking two gives
    // 0B 0C. Below, offset 1 plus count 2 passes the end of a two-byte array and fails.
    buffer.BlockCopy(Bytes({10, 11, 12, 13}), 1, 2);
    buffer.BlockCopy(Bytes({10}), 0, 0);
    EXPECT_EQ(Hex(buffer.CompressBytes()), "01 02 03 06 07 0B 0C");
    EXPECT_THROW(buffer.BlockCopy(Bytes({10, 11}), 1, 2), TeskByteError);
}

// The count cuts the value's little-endian form: three bytes of the int64_t are its lowest, 08 07
// 06. A string is copied as raw bytes without a length field, so a count of 3 takes C3 A9 and the
// x. A count of 0 adds nothing.
TEST(TeskByteCompose, GenericBlockCopyTakesTheFirstLittleEndianBytes) {
    TeskByte buffer;
    buffer.BlockCopy(int64_t{0x0102030405060708}, 3);
    buffer.BlockCopy('A', 1);
    buffer.BlockCopy(int8_t{-1}, 1);
    buffer.BlockCopy(std::string("\xC3\xA9xyz"), 3);
    buffer.BlockCopy(int32_t{5}, 0);
    EXPECT_EQ(Hex(buffer.CompressBytes()), "08 07 06 41 FF C3 A9 78");
    // An int32_t has only four bytes to give, and the string below only two, so larger counts are
    // refused instead of padded.
    EXPECT_THROW(buffer.BlockCopy(int32_t{5}, 5), TeskByteError);
    EXPECT_THROW(buffer.BlockCopy(std::string("ab"), 3), TeskByteError);
}

// The reads must follow the order of the writes, because the joined bytes hold lengths and values
// but no type marks. Size 0 at the end shows that nothing was left over or read twice.
TEST(TeskByteCompose, CompressedFrameRoundTripsThroughAList) {
    TeskByteList list;
    list.Write(uint8_t{3});
    list.Write(std::string("\xE0\xB8\x81"));
    list.Write(-7.5);
    list.WriteLenByteArray(Bytes({0, 1}));
    TeskByte payload(list.GetBytes());
    EXPECT_EQ(payload.ReadByte(), 3);
    EXPECT_EQ(payload.ReadUTF8String(), "\xE0\xB8\x81");
    EXPECT_EQ(payload.ReadDouble(), -7.5);
    EXPECT_EQ(payload.ReadLenByteArray(), Bytes({0, 1}));
    EXPECT_EQ(payload.Size(), 0);
}

TEST(TeskByteRead, FixedWidthReadsAreLittleEndian) {
    TeskByte buffer(Bytes({0xFE, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0xF0, 0xBF, 0x80}));
    // The same two bytes, FE FF, give -2 as a signed and 0xFFFE as an unsigned number.
    EXPECT_EQ(buffer.ReadShort(), -2);
    EXPECT_EQ(buffer.ReadUShort(), 0xFFFE);
    EXPECT_EQ(buffer.ReadFloat(), 1.5f);
    EXPECT_EQ(buffer.ReadDouble(), -1.0);
    EXPECT_EQ(buffer.ReadByte(), 0x80);
    buffer.ResetPointer();
    EXPECT_EQ(buffer.ReadUInt(), 0xFFFEFFFEu);
    buffer.ResetPointer();
    // The low half comes from the first four bytes and the high half from the next four, 00 00 C0
    // 3F, which ReadFloat read as 1.5.
    EXPECT_EQ(buffer.ReadULong(), 0x3FC00000FFFEFFFEull);
}

TEST(TeskByteRead, EmptyTextAdvancesFourBytes) {
    TeskByte buffer(Bytes({0, 0, 0, 0, 9}));
    EXPECT_EQ(buffer.ReadUTF8String(), "");
    EXPECT_EQ(buffer.StartPointer(), 4);
    EXPECT_EQ(buffer.ReadByte(), 9);
}

TEST(TeskByteRead, IntArray) {
    TeskByte buffer(Bytes({2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(buffer.ReadIntArray(), (std::vector<int32_t>{-1, 3}));
    // The first array takes 4 + 2 * 4 = 12 bytes. The second has a count of 0 and uses up only its
    // four count bytes.
    EXPECT_EQ(buffer.StartPointer(), 12);
    EXPECT_TRUE(buffer.ReadIntArray().empty());
    EXPECT_EQ(buffer.StartPointer(), 16);
}

TEST(TeskByteRead, RecordLengthOfAbsentAndPresentRecords) {
    TeskByte buffer(Bytes({0, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0x2A}));
    // A length of 0 and a negative one both come back as 0, so callers need a single test for an
    // absent record. Each call consumes just the four length bytes.
    EXPECT_EQ(buffer.ReadRecordLength(), 0);
    EXPECT_EQ(buffer.ReadRecordLength(), 0);  // -5: absent, nothing of it follows
    EXPECT_EQ(buffer.ReadRecordLength(), 1);
    EXPECT_EQ(buffer.ReadByte(), 0x2A);
}

TEST(TeskBytePosition, MoveStartIndexAndRemoveStart) {
    TeskByte buffer(Bytes({1, 2, 3, 4, 5}));
    // StartIndex only computes a position. Had it moved the pointer, the MoveStartIndex call after
    // it would leave fewer than 3 bytes.
    EXPECT_EQ(buffer.StartIndex(2), 2);
    EXPECT_EQ(buffer.MoveStartIndex(2), 2);
    EXPECT_EQ(buffer.Size(), 3);
    EXPECT_EQ(buffer.Index(), 2);
    buffer.RemoveStart(1);
    EXPECT_EQ(buffer.StartPointer(), 3);
    EXPECT_EQ(Hex(buffer.CompressBytes()), "04 05");
    try {
        // Asking for 6 exceeds the 5 bytes of storage, so it is refused with exactly this message.
        buffer.RemoveStart(6);
        FAIL() << "RemoveStart past the storage did not fail";
    } catch (const TeskByteError& error) {
        EXPECT_STREQ(error.what(), "Can't remove more than what is in the array");
    }
}

TEST(TeskBytePosition, IndexerReadsAndWritesStorage) {
    TeskByte buffer(Bytes({1, 2}));
    // The indexer returns a reference into the storage, so it can be assigned to, and it refuses
    // indexes outside the array.
    buffer[1] = 7;
    EXPECT_EQ(buffer[1], 7);
    EXPECT_THROW(buffer[2], TeskByteError);
    EXPECT_THROW(buffer[-1], TeskByteError);
}

TEST(TeskBytePosition, GetStringAtOffset) {
    TeskByte buffer(Bytes({0xAA, 2, 0, 0, 0, 0x68, 0x69, 0xBB}));
    EXPECT_EQ(buffer.GetString(1, false), "hi");
    EXPECT_EQ(buffer.StartPointer(), 0);
    // moveIndex advances by what was read, from wherever the read pointer is.
    EXPECT_EQ(buffer.GetString(1, true), "hi");
    // The pointer moves from 0 by the 4 + 2 bytes read, to 6. The offset 1 is not added, otherwise
    // it would stand at 7.
    EXPECT_EQ(buffer.StartPointer(), 6);
    EXPECT_EQ(buffer.GetByteArray(1, false), Bytes({0x68, 0x69}));
}

// Lengths of 0, -1 and the smallest int32_t all give an empty value here, whereas ReadUTF8String
// and ReadLenByteArray throw on negative lengths. Only the length field is consumed.
TEST(TeskBytePosition, NonPositiveLengthGivesEmptyValueAndAdvancesFour) {
    for (const ByteArray& bytes :
         {Bytes({0, 0, 0, 0, 1}), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1}), Bytes({0x00, 0x00, 0x00, 0x80, 1})}) {
        TeskByte buffer(bytes);
        EXPECT_EQ(buffer.GetString(0, true), "");
        EXPECT_EQ(buffer.StartPointer(), 4);
        buffer.ResetPointer();
        EXPECT_TRUE(buffer.GetByteArray(0, true).empty());
        EXPECT_EQ(buffer.StartPointer(), 4);
    }
}

enum class SmallEnum : uint8_t { A = 1, B = 2 };
// The value needs more than 32 bits, so it is read correctly only if the full width of the
// underlying type is used.
enum class WideEnum : int64_t { Far = 0x100000000 };

TEST(TeskByteGeneric, TypedGetBasicType) {
    TeskByte buffer(Bytes({2, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(buffer.GetBasicType<SmallEnum>(0, false), SmallEnum::B);
    // Bytes 1 to 8 are 00 00 00 00 01 00 00 00, which is 0x100000000. The enum with one byte of
    // width above reads just byte 0.
    EXPECT_EQ(buffer.GetBasicType<WideEnum>(1, false), WideEnum::Far);
    EXPECT_EQ(buffer.GetBasicType<int32_t>(true), 2);
    EXPECT_EQ(buffer.StartPointer(), 4);
    EXPECT_EQ(buffer.GetBasicType<bool>(true), false);
    EXPECT_EQ(buffer.GetBasicType<bool>(true), true);
    EXPECT_EQ(buffer.GetBasicType<uint16_t>(5, false), 1);
    // From offset 2 only 7 of the 9 bytes are left, one too few for a double.
    EXPECT_THROW(buffer.GetBasicType<double>(2, false), TeskByteError);
}

// The kind is chosen at run time, so the result is a variant, and std::get throws if it holds
// another type than the one asked for. SByte arrives as uint8_t, which is why 0xFF is expected and
// not -1.
TEST(TeskByteGeneric, RunTimeKindGetBasicType) {
    TeskByte buffer(Bytes({0xFF, 1, 0, 0, 0, 0x41}));
    EXPECT_EQ(std::get<uint8_t>(buffer.GetBasicType(TeskValueKind::SByte, 0, false)), 0xFF);
    EXPECT_EQ(std::get<int32_t>(buffer.GetBasicType(TeskValueKind::Int, 1, false)), 1);
    EXPECT_EQ(std::get<std::string>(buffer.GetBasicType(TeskValueKind::String, 1, true)), "A");
    // Only the string read asked to move the pointer: 4 length bytes plus 1 character.
    EXPECT_EQ(buffer.StartPointer(), 5);
    // Any byte other than 0 counts as true, not just 1; here it is 0xFF.
    EXPECT_EQ(std::get<bool>(buffer.GetBasicType(TeskValueKind::Bool, 0, false)), true);
}

struct RefusedKind {
    TeskValueKind kind;
    std::string getMessage;
};

// Messages are compared in full, so changing their wording breaks this test. GetBasicType has its
// own text, while BlockCopy and GetSize share the shorter "is not allowed" form.
TEST(TeskByteGeneric, RefusedKindsKeepTheirMessages) {
    const RefusedKind cases[] = {
        {TeskValueKind::Char,
         "The type char is gettable from basic type, maybe try one of the other getters?"},
        {TeskValueKind::Vector3,
         "The type vector is gettable from basic type, maybe try one of the other getters?"},
        {TeskValueKind::ByteArray,
         "The type byte[] is gettable from basic type, maybe try one of the other getters?"},
    };
    // The buffer holds four bytes, enough for a char, so that refusal comes from the kind and not
    // from missing data.
    TeskByte buffer(Bytes({0, 0, 0, 0}));
    for (const RefusedKind& refused : cases) {
        try {
            buffer.GetBasicType(refused.kind, 0, false);
            ADD_FAILURE() << "no failure for " << TeskValueKindName(refused.kind);
        } catch (const TeskByteError& error) {
            EXPECT_EQ(error.what(), refused.getMessage);
        }
    }
    try {
        // The typed overload must refuse char with the same text as the run-time kind does.
        buffer.GetBasicType<char>(0, false);
        ADD_FAILURE() << "char was gettable";
    } catch (const TeskByteError& error) {
        EXPECT_EQ(std::string(error.what()), cases[0].getMessage);
    }
    try {
        buffer.BlockCopy(TeskVector3{}, 4);
        ADD_FAILURE() << "a vector was copied";
    } catch (const TeskByteError& error) {
        EXPECT_STREQ(error.what(), "The type vector is not allowed");
    }
    try {
        TeskByte::GetSize(TeskValueKind::IntList);
        ADD_FAILURE() << "an int list has a size";
    } catch (const TeskByteError& error) {
        EXPECT_STREQ(error.what(), "The type int list is not allowed");
    }
}

TEST(TeskByteGeneric, GetSizeOfAllowedKinds) {
    const std::pair<TeskValueKind, int32_t> sizes[] = {
        {TeskValueKind::SByte, 1}, {TeskValueKind::Byte, 1},  {TeskValueKind::Char, 1},
        {TeskValueKind::Bool, 1},  {TeskValueKind::Short, 2}, {TeskValueKind::UShort, 2},
        {TeskValueKind::Int, 4},   {TeskValueKind::UInt, 4},  {TeskValueKind::Float, 4},
        {TeskValueKind::Long, 8},  {TeskValueKind::ULong, 8}, {TeskValueKind::Double, 8},
    };
    for (const auto& [kind, size] : sizes)
        EXPECT_EQ(TeskByte::GetSize(kind), size) << TeskValueKindName(kind);
    // An enum has the size of its underlying type, here uint8_t.
    EXPECT_EQ(TeskByte::GetSize<SmallEnum>(), 1);
    EXPECT_EQ(TeskByte::GetSize<uint64_t>(), 8);
    // A string's length varies, so it has no fixed size to return and the call fails instead of
    // giving 0.
    EXPECT_THROW(TeskByte::GetSize(TeskValueKind::String), TeskByteError);
}

}  // namespace
