/*
 * Checks that a stored hash is self-contained: its text carries the scheme name, the three cost
 * numbers, the salt and the digest, split by dollar signs, and Verify works from that text. Bad
 * parameters make the constructor throw, while bad stored text only makes Verify return false.
 */
#include <gtest/gtest.h>

#include "server/common/PasswordHasher.h"

namespace {

// Scrypt needs about 128 * N * r bytes, here 128 * 1024 * 8 = 1 MiB, which keeps the many hashes
// in these tests quick.
PasswordHasher::Params Fast() {
    return PasswordHasher::Params{1024, 8, 1};
}

TEST(PasswordHasherTest, AHashVerifiesItsPasswordOnly) {
    PasswordHasher hasher(Fast());
    std::string hash = hasher.Hash("s3cret-pw");
    EXPECT_TRUE(hasher.Verify("s3cret-pw", hash));
    EXPECT_FALSE(hasher.Verify("s3cret-pW", hash));
    EXPECT_FALSE(hasher.Verify("", hash));
    EXPECT_EQ(hash.rfind("scrypt$1024$8$1$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("s3cret-pw"), std::string::npos);
}

TEST(PasswordHasherTest, EachHashHasItsOwnSalt) {
    PasswordHasher hasher(Fast());
    EXPECT_NE(hasher.Hash("same"), hasher.Hash("same"));
}

TEST(PasswordHasherTest, StoredParametersWinOverTheCurrentSetting) {
    PasswordHasher older(Fast());
    PasswordHasher newer(PasswordHasher::Params{2048, 8, 1});
    std::string hash = older.Hash("pw1234");
    EXPECT_TRUE(newer.Verify("pw1234", hash));
}

TEST(PasswordHasherTest, MalformedStoredHashesFailWithoutThrowing) {
    PasswordHasher hasher(Fast());
    // The digest after the last dollar sign is reused in some cases below, so that those carry one
    // of the right length and fail on another field.
    std::string good = hasher.Hash("pw1234");
    const std::string cases[] = {
        "",
        "bcrypt$1024$8$1$c2FsdA==$aGFzaA==",
        "scrypt$1024$8$1$c2FsdA==",
        "scrypt$1000$8$1$c2FsdA==$" + good.substr(good.rfind('$') + 1),        // N not a power of two
        "scrypt$1073741824$8$1$c2FsdA==$" + good.substr(good.rfind('$') + 1),  // absurd work
        "scrypt$1024$8$1$!!!$" + good.substr(good.rfind('$') + 1),
        "scrypt$1024$8$1$c2FsdA==$aGFzaA==",  // hash of the wrong length
        "scrypt$x$8$1$c2FsdA==$aGFzaA==",
        good + "$extra",
    };
    for (const auto& stored : cases) EXPECT_FALSE(hasher.Verify("pw1234", stored)) << stored;
}

TEST(PasswordHasherTest, ParametersOutOfRangeAreRefused) {
    // 1000 is not a power of two, and the next line tries a block size of 0.
    EXPECT_THROW(PasswordHasher(PasswordHasher::Params{1000, 8, 1}), std::invalid_argument);
    EXPECT_THROW(PasswordHasher(PasswordHasher::Params{1024, 0, 1}), std::invalid_argument);
}

}  // namespace
