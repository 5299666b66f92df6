#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "EncodingTestUtil.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskUtf8.h"

namespace {

const std::string FFFD = "\xEF\xBF\xBD";

struct DecodeCase {
    std::string name;
    ByteArray input;
    std::string expected;
};

const DecodeCase decodeCases[] = {
    {"ascii", Bytes({0x61, 0x62}), "ab"},
    {"two three four byte forms", Bytes({0xC3, 0xA9, 0xE0, 0xB8, 0x81, 0xF0, 0x9F, 0x98, 0x80}),
     "\xC3\xA9\xE0\xB8\x81\xF0\x9F\x98\x80"},
    {"lone continuation byte", Bytes({0x61, 0x80, 0x62}), "a" + FFFD + "b"},
    {"two continuation bytes are two errors", Bytes({0x80, 0xBF}), FFFD + FFFD},
    {"invalid lead bytes", Bytes({0xC0, 0xC1, 0xF5, 0xFF}), FFFD + FFFD + FFFD + FFFD},
    {"overlong slash", Bytes({0xC0, 0xAF}), FFFD + FFFD},
    {"overlong three byte form", Bytes({0xE0, 0x80, 0xAF}), FFFD + FFFD + FFFD},
    {"surrogate half", Bytes({0xED, 0xA0, 0x80}), FFFD + FFFD + FFFD},
    {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), FFFD + FFFD + FFFD + FFFD},
    {"truncated sequence at the end is one error", Bytes({0x61, 0xE0, 0xB8}), "a" + FFFD},
    {"truncated sequence before ascii", Bytes({0xF0, 0x9F, 0x98, 0x41}), FFFD + "A"},
    {"largest code point", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), "\xF4\x8F\xBF\xBF"},
    {"long ascii run then error", Bytes({0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xFE}),
     "0123456789" + FFFD},
    {"nul byte is kept", Bytes({0x00, 0x61}), std::string("\0a", 2)},
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodeReplacesMalformedSequences) {
    EXPECT_EQ(TeskUtf8::Decode(GetParam().input), GetParam().expected);
}

TEST_P(Utf8DecodeTest, StringReadGivesTheSameText) {
    ByteArray encoded(4, 0);
    encoded[0] = static_cast<uint8_t>(GetParam().input.size());
    encoded.insert(encoded.end(), GetParam().input.begin(), GetParam().input.end());
    TeskByte buffer(encoded);
    EXPECT_EQ(buffer.ReadUTF8String(), GetParam().expected);
    EXPECT_EQ(buffer.Size(), 0);  // the announced byte count is consumed, whatever the text became
    EXPECT_EQ(buffer.GetString(0, false), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8DecodeTest, ::testing::ValuesIn(decodeCases), CaseName());

TEST(TeskUtf8, ValidityAndSanitize) {
    EXPECT_TRUE(TeskUtf8::IsValid(Bytes({0xE0, 0xB8, 0x81})));
    EXPECT_FALSE(TeskUtf8::IsValid(Bytes({0xE0, 0xB8})));
    EXPECT_EQ(TeskUtf8::Sanitize("ok\xC3"), "ok" + FFFD);
}

TEST(TeskUtf8, AsciiConversions) {
    EXPECT_EQ(TeskUtf8::ToAscii("a\xC3\xA9\xFF"), "a??");
    EXPECT_EQ(TeskUtf8::DecodeAscii(Bytes({0x41, 0x80, 0xFF, 0x7F})), "A??\x7F");
}

}  // namespace
