/*
 * Feeds length-prefixed readers with length fields that do not match the data and checks that they
 * refuse them or follow their own rule for negative lengths. Readers() wraps the different calls
 * in one signature, so the parameterized tests can run the same buffers from Announcing through
 * the whole table. The plain tests after them cover the read position after a failure, offsets
 * outside the array and parameter counts of a format.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/encoding/TeskStrFormat.h"

namespace {

// What a reader does with a negative length field.
enum class OnNegative { Fails, GivesEmpty, IsAbsent };

// One row of the table. Its name becomes part of the test name, elementSize turns units into bytes
// for the buffers, and onNegative selects the expectation in the negative-length test.
struct LengthReader {
    std::string name;
    int32_t elementSize;  // bytes per announced unit
    OnNegative onNegative;
    // Reads one value at the buffer's start; returns how many units it got.
    std::function<size_t(TeskByte&)> read;
};

// The static table is built on first use, so it is ready whenever the suite is instantiated. A
// reader added here is run through all LengthReaderTest cases.
const std::vector<LengthReader>& Readers() {
    static const std::vector<LengthReader> readers = {
        {"ReadUTF8String", 1, OnNegative::Fails, [](TeskByte& b) { return b.ReadUTF8String().size(); }},
        {"ReadLenByteArray", 1, OnNegative::Fails, [](TeskByte& b) { return b.ReadLenByteArray().size(); }},
        {"ReadIntArray", 4, OnNegative::Fails, [](TeskByte& b) { return b.ReadIntArray().size(); }},
        {"GetString", 1, OnNegative::GivesEmpty, [](TeskByte& b) { return b.GetString(0, true).size(); }},
        {"GetByteArray", 1, OnNegative::GivesEmpty,
         [](TeskByte& b) { return b.GetByteArray(0, true).size(); }},
        {"GetBasicType string", 1, OnNegative::GivesEmpty,
         [](TeskByte& b) { return b.GetBasicType<std::string>(0, false).size(); }},
        {"ReadRecordLength", 1, OnNegative::IsAbsent,
         [](TeskByte& b) { return static_cast<size_t>(b.ReadRecordLength()); }},
        {"ReadASCIIString", 1, OnNegative::Fails, [](TeskByte& b) { return b.ReadASCIIString().size(); }},
        {"TeskByteFunc::ReadLenByteArray", 1, OnNegative::Fails,
         [](TeskByte& b) {
             // This variant works on the raw array and an offset. It reports the bytes consumed
             // through the last argument, which is not needed here, and leaves the buffer's read
             // pointer alone.
             int32_t read = 0;
             return TeskByteFunc::ReadLenByteArray(b.GetBytes(), 0, read).size();
         }},
        {"ReadUIntArray", 4, OnNegative::Fails, [](TeskByte& b) { return b.ReadUIntArray().size(); }},
    };
    return readers;
}

// A length field announcing `length`, followed by `body` bytes of 0x41.
TeskByte Announcing(int32_t length, size_t body) {
    // The whole array is filled with 0x41 first, then Store overwrites the leading four bytes.
    // Announcing(3, 12) gives 03 00 00 00 followed by twelve bytes of 41.
    ByteArray bytes(4 + body, 0x41);
    TeskEndian::Store(bytes.data(), length);
    return TeskByte(std::move(bytes));
}

class LengthReaderTest : public ::testing::TestWithParam<LengthReader> {};

TEST_P(LengthReaderTest, ExactFitIsRead) {
    const LengthReader& reader = GetParam();
    // Three units need 3 body bytes for the byte readers and 12 for the int array readers.
    TeskByte buffer = Announcing(3, 3 * static_cast<size_t>(reader.elementSize));
    EXPECT_EQ(reader.read(buffer), 3u);
}

TEST_P(LengthReaderTest, LengthBeyondWhatIsLeftFails) {
    const LengthReader& reader = GetParam();
    const size_t body = 16;
    // The 16 body bytes hold 16 units of one byte or 4 units of four, so the smallest refused
    // length is 17 or 5.
    const int32_t units = static_cast<int32_t>(body) / reader.elementSize;
    // In 32-bit arithmetic 0x7FFFFFFC plus the 4 length bytes becomes 0x80000000, a negative end.
    // The last value times 4 is 0x100000010, which is cut to 16, exactly the body size, so an int
    // array reader multiplying in 32 bits would accept it.
    const int32_t announced[] = {
        units + 1,                                    // one unit short: a truncated buffer
        std::numeric_limits<int32_t>::max(),          // 2 GiB
        std::numeric_limits<int32_t>::max() - 3,      // wraps a 32-bit end offset
        std::numeric_limits<int32_t>::max() / 4 + 1,  // wraps a 32-bit element count * 4
        0x40000004,
    };
    for (int32_t length : announced) {
        TeskByte buffer = Announcing(length, body);
        try {
            // Written with try and catch rather than EXPECT_THROW because the message is checked
            // as well: it must come from the length check, not from some other failure.
            reader.read(buffer);
            ADD_FAILURE() << reader.name << " accepted length " << length;
        } catch (const TeskByteError& error) {
            EXPECT_NE(std::string(error.what()).find("exceeds"), std::string::npos) << error.what();
        }
    }
}

TEST_P(LengthReaderTest, NegativeLengthKeepsTheReadersRule) {
    const LengthReader& reader = GetParam();
    // Adding -4 to the 4 bytes of the length field gives an end offset of 0, which looks valid if
    // only the end is checked. The smallest int32_t has no positive counterpart, so negating it
    // would not help.
    for (int32_t length : {-1, -4, std::numeric_limits<int32_t>::min()}) {
        TeskByte buffer = Announcing(length, 8);
        switch (reader.onNegative) {
            case OnNegative::Fails:
                EXPECT_THROW(reader.read(buffer), TeskByteError) << reader.name << " " << length;
                break;
            case OnNegative::GivesEmpty:
            case OnNegative::IsAbsent:
                EXPECT_EQ(reader.read(buffer), 0u) << reader.name << " " << length;
                break;
        }
    }
}

TEST_P(LengthReaderTest, TruncatedLengthFieldFails) {
    // Sizes 0 to 3 cannot hold the length field itself, so even readers that turn a negative
    // length into an empty value must throw.
    for (size_t size = 0; size < 4; ++size) {
        TeskByte buffer(ByteArray(size, 0));
        EXPECT_THROW(GetParam().read(buffer), TeskByteError) << size << " bytes";
    }
}

// CaseName replaces characters other than letters and digits with underscores, so reader names
// must still differ after that.
INSTANTIATE_TEST_SUITE_P(Readers, LengthReaderTest, ::testing::ValuesIn(Readers()), CaseName());

// The four length bytes could be read here, yet the pointer stays at 0: these reads move it only
// after the announced length has passed the check.
TEST(MalformedLength, FailedVariableReadLeavesTheReadPosition) {
    TeskByte buffer = Announcing(std::numeric_limits<int32_t>::max(), 2);
    EXPECT_THROW(buffer.ReadUTF8String(), TeskByteError);
    EXPECT_EQ(buffer.StartPointer(), 0);
    EXPECT_THROW(buffer.GetString(0, true), TeskByteError);
    EXPECT_EQ(buffer.StartPointer(), 0);
}

TEST(MalformedLength, LengthIsCheckedAgainstTheRestAfterEarlierReads) {
    ByteArray bytes = Bytes({9, 3, 0, 0, 0, 0x61, 0x62});  // id, then a string announcing 3 with 2 left
    TeskByte buffer(bytes);
    EXPECT_EQ(buffer.ReadByte(), 9);
    // The text would start at byte 5 of 7, leaving 2 bytes for an announced 3. Comparing 3 with
    // the whole array length would wrongly accept it.
    EXPECT_THROW(buffer.ReadUTF8String(), TeskByteError);
    EXPECT_THROW(buffer.GetByteArray(1, false), TeskByteError);
}

TEST(MalformedLength, OffsetReadsOutsideTheArrayFail) {
    const ByteArray bytes = Bytes({0, 0, 0, 0});
    int32_t read = 0;
    EXPECT_THROW(TeskByteFunc::ReadUTF8String(bytes, -1, read), TeskByteError);
    // Offset 1 leaves three of the four bytes, too few for a length field.
    EXPECT_THROW(TeskByteFunc::ReadUTF8String(bytes, 1, read), TeskByteError);
    EXPECT_THROW(TeskByteFunc::ReadLenByteArray(bytes, std::numeric_limits<int32_t>::max(), read),
                 TeskByteError);
    TeskByte buffer(bytes);
    EXPECT_THROW(buffer.GetString(std::numeric_limits<int32_t>::max(), false), TeskByteError);
    EXPECT_THROW(buffer.GetByteArray(-4, false), TeskByteError);
}

// Fixed-width reads differ from the variable ones: the pointer moves before the check. After the
// failed ReadInt it stands at 4 and Size is 3 - 4 = -1, so further reads fail until ResetPointer
// goes back to 0, where 01 02 reads as 0x0201.
TEST(MalformedLength, FixedWidthReadPastTheEndFailsAfterAdvancing) {
    TeskByte buffer(Bytes({1, 2, 3}));
    EXPECT_THROW(buffer.ReadInt(), TeskByteError);
    EXPECT_EQ(buffer.StartPointer(), 4);
    EXPECT_EQ(buffer.Size(), -1);
    EXPECT_THROW(buffer.ReadByte(), TeskByteError);
    EXPECT_THROW(buffer.CompressBytes(), TeskByteError);
    buffer.ResetPointer();
    EXPECT_EQ(buffer.ReadUShort(), 0x0201);
}

// The count stands in bytes 4 to 7. 0x7FFFFFFF cannot fit, and a count of 2 fails with only four
// bytes behind it, while -1 is accepted and means no parameters.
TEST(MalformedLength, FormatParameterCountBeyondTheBufferFails) {
    TeskByte huge(Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
    EXPECT_THROW(TeskStrFormat::CreateFromByteData(huge), TeskByteError);
    TeskByte truncated(Bytes({0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_THROW(TeskStrFormat::CreateFromByteData(truncated), TeskByteError);
    TeskByte negative(Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(TeskStrFormat::CreateFromByteData(negative)._params.empty());
}

}  // namespace
