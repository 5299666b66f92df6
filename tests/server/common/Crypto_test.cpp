#include <gtest/gtest.h>

#include <set>

#include "server/common/Crypto.h"

namespace {

TEST(ServerCryptoTest, Base64UrlMatchesKnownVectorsAndRoundTrips) {
    struct Case {
        std::string bytes;
        std::string url;
        std::string standard;
    };
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg", "Zg=="},
        {"fo", "Zm8", "Zm8="},
        {"foo", "Zm9v", "Zm9v"},
        {"\xfb\xff\xfe", "-__-", "+//+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerCrypto::Base64Url(c.bytes), c.url);
        EXPECT_EQ(ServerCrypto::Base64(c.bytes), c.standard);
        std::string back;
        ASSERT_TRUE(ServerCrypto::DecodeBase64(c.url, back));
        EXPECT_EQ(back, c.bytes);
        ASSERT_TRUE(ServerCrypto::DecodeBase64(c.standard, back));
        EXPECT_EQ(back, c.bytes);
    }
}

TEST(ServerCryptoTest, DecodeRefusesForeignCharactersAndImpossibleLengths) {
    std::string out;
    for (const char* bad : {"Zm9v!", "Zm 9", "a", "Zm9vY", "\xff\xfe"}) {
        EXPECT_FALSE(ServerCrypto::DecodeBase64(bad, out)) << bad;
    }
}

TEST(ServerCryptoTest, RandomTokensHaveTheirLengthAndDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string token = ServerCrypto::RandomToken(24);
        EXPECT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(ServerCrypto::RandomToken(32).size(), 43u);
    EXPECT_EQ(ServerCrypto::RandomToken(16).size(), 22u);
}

TEST(ServerCryptoTest, RandomIndexStaysBelowItsBound) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 500; ++i) {
        uint32_t v = ServerCrypto::RandomIndex(7);
        ASSERT_LT(v, 7u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST(ServerCryptoTest, Sha256OfAbcIsTheKnownDigest) {
    EXPECT_EQ(ServerCrypto::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ServerCrypto::Sha256("abc").size(), 32u);
}

TEST(ServerCryptoTest, ConstantTimeEqualsComparesContentAndLength) {
    EXPECT_TRUE(ServerCrypto::ConstantTimeEquals("", ""));
    EXPECT_TRUE(ServerCrypto::ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ServerCrypto::ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ServerCrypto::ConstantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(ServerCrypto::ConstantTimeEquals("", "a"));
}

}  // namespace
