/*
 * Compares SHA-1, Base64, hex and random text with known results or with their own inverse. The
 * digest tests feed a string through the hash and then through hex or Base64. Long Base64 input is
 * decoded by OpenSSL, so an error in the encoder cannot cancel itself out.
 */
#include "framework/util/TeskHash.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// High half of each byte first. It does not go through ToHex, so the digest test stands apart from
// that function.
std::string Hex(const TeskHash::Sha1Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : digest) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TEST(TeskHashSha1, KnownVectors) {
    // The hash covers the bytes of the string, so the Thai entry holds only if this source is
    // compiled as UTF-8. The million letters span many hash blocks.
    const std::pair<std::string, std::string> cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"ไทย", "7160c86e70976a6ec66c4445ab1453f9553a7c05"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& [input, hex] : cases)
        EXPECT_EQ(Hex(TeskHash::SHA1ComputeHashFromStr(input)), hex) << input.size();
}

TEST(TeskHashBase64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(TeskHash::ToBase64({reinterpret_cast<const uint8_t*>(input.data()), input.size()}),
                  expected);
}

TEST(TeskHashBase64, InputsLongerThanOneEncodingBlockDecodeBackWhole) {
    // Over three MiB with a remainder: encoded in several blocks, padded once.
    std::vector<uint8_t> input(3 * 1024 * 1024 + 3 * 7 + 2);
    // The shifted term changes the pattern every 2048 bytes, so blocks that are swapped or
    // repeated do not look alike.
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(i * 131 + (i >> 11));
    const std::string text = TeskHash::ToBase64(input);
    // Each started group of three bytes gives four characters: 3,145,751 bytes make 1,048,584
    // groups and 4,194,336 characters.
    ASSERT_EQ(text.size(), (input.size() + 2) / 3 * 4);
    EXPECT_EQ(text.substr(text.size() - 1), "=");
    // The first "=" is also the last character, so no inner block was padded.
    EXPECT_EQ(text.find('='), text.size() - 1);
    std::vector<uint8_t> decoded(text.size() / 4 * 3);
    const int length = EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    // The length counts whole groups, 3,145,752, one more than the input.
    ASSERT_EQ(length, static_cast<int>(decoded.size()));
    decoded.resize(input.size());  // EVP_DecodeBlock keeps the padding's zero byte
    EXPECT_EQ(decoded, input);
}

TEST(TeskHashBase64, DigestTextIs28Characters) {
    // 20 bytes are six full groups and one of two bytes: 7 * 4 = 28 characters with a single "=".
    EXPECT_EQ(TeskHash::ToBase64(TeskHash::SHA1ComputeHashFromStr(
                  "dGhlIHNhbXBsZSBub25jZQ==258EAFA5-E914-47DA-95CA-C5AB0DC85B11")),
              "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    EXPECT_EQ(TeskHash::ToBase64(TeskHash::SHA1ComputeHashFromStr("หมากรุก")), "KU1eXVjhS7o3XcL8e+seKcLJEzA=");
}

TEST(TeskHashRandom, LengthAndAlphabet) {
    EXPECT_EQ(TeskHash::GenerateRandomChar(0), "");
    EXPECT_EQ(TeskHash::GenerateRandomChar(-5), "");
    // About a thousand draws for each character of the alphabet.
    const std::string text = TeskHash::GenerateRandomChar(62000);
    ASSERT_EQ(text.size(), 62000u);
    const std::set<char> seen(text.begin(), text.end());
    // Every one of the 62 characters shows up (missing one has odds far below 1e-400).
    EXPECT_EQ(seen.size(), 62u);
    for (char c : seen) EXPECT_NE(TeskHash::RandomChars.find(c), std::string_view::npos) << c;
}

TEST(TeskHashRandom, GeneratorCanBeSeeded) {
    std::mt19937 a(42), b(42);
    EXPECT_EQ(TeskHash::GenerateRandomChar(32, a), TeskHash::GenerateRandomChar(32, b));
    // The generator moves on with every call, so a second text from the same one differs.
    EXPECT_NE(TeskHash::GenerateRandomChar(32, a), TeskHash::GenerateRandomChar(32, a));
}

TEST(TeskHashHex, BytesAndTextConvertBothWays) {
    const std::vector<uint8_t> bytes = {0x00, 0x0a, 0xab, 0xff, 0x10};
    EXPECT_EQ(TeskHash::ToHex(bytes), "000aabff10");
    EXPECT_EQ(TeskHash::FromHex("000aabff10"), bytes);
    EXPECT_EQ(TeskHash::FromHex("000AABFF10"), bytes);
    EXPECT_EQ(TeskHash::ToHex({}), "");
    // Empty text is valid and gives an empty list, unlike malformed text, which gives no value.
    EXPECT_EQ(TeskHash::FromHex(""), std::vector<uint8_t>{});
}

TEST(TeskHashHex, MalformedTextGivesNothing) {
    // Some of these have an odd length; "0g", "zz", "-1" and "0x0a" are even and must fail on
    // their characters, so neither a sign nor a prefix is accepted.
    for (const char* text : {"a", "abc", "0g", "zz", "0a 0b", "-1", "0x0a", "0a:0b"})
        EXPECT_EQ(TeskHash::FromHex(text), std::nullopt) << text;
}

}  // namespace
