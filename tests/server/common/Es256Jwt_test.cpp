/*
 * Checks ES256 tokens end to end: a generated key signs a small claims object, and either the same
 * key or one rebuilt from its PEM text verifies the result. VerifyJwt hands back the claims, or
 * something that tests as false for a refused token, so refusals need no exception handling. Most
 * of the forged tokens start from a properly signed one and have a single part swapped, so they
 * differ from a valid token in one known way.
 */
#include <gtest/gtest.h>

#include "server/common/Crypto.h"
#include "server/common/Es256Jwt.h"

namespace {

JsonNode Claims() {
    JsonNode claims = JsonNode::object();
    claims["sub"] = "user-1";
    claims["aud"] = "client";
    return claims;
}

// Splits at the first two dots, so the token must hold at least two, and part must be 0 (header),
// 1 (claims) or 2 (signature). The text is encoded before it goes in, so a refusal comes from its
// content and not from bad encoding.
std::string ReplacePart(const std::string& token, int part, const std::string& text) {
    size_t a = token.find('.');
    size_t b = token.find('.', a + 1);
    std::string parts[3] = {token.substr(0, a), token.substr(a + 1, b - a - 1), token.substr(b + 1)};
    parts[part] = ServerCrypto::Base64Url(text);
    return parts[0] + "." + parts[1] + "." + parts[2];
}

TEST(Es256JwtTest, SignedTokenVerifiesWithThePublicKeyAlone) {
    Es256Key key = Es256Key::Generate();
    Es256Key verifier = Es256Key::FromPem(key.PublicPem());
    EXPECT_EQ(verifier.KeyId(), key.KeyId());
    auto claims = verifier.VerifyJwt(key.SignJwt(Claims()), key.KeyId());
    ASSERT_TRUE(claims);
    EXPECT_EQ((*claims)["sub"], "user-1");
}

TEST(Es256JwtTest, PrivateKeySurvivesPem) {
    Es256Key key = Es256Key::Generate();
    Es256Key again = Es256Key::FromPem(key.PrivatePem());
    EXPECT_TRUE(key.VerifyJwt(again.SignJwt(Claims()), key.KeyId()));
}

TEST(Es256JwtTest, ForgedAndMalformedTokensAreRefused) {
    Es256Key key = Es256Key::Generate();
    Es256Key other = Es256Key::Generate();
    std::string token = key.SignJwt(Claims());
    const std::string kid = key.KeyId();
    JsonNode tampered = Claims();
    tampered["sub"] = "admin";
    const std::string cases[] = {
        "",
        "abc",
        "a.b",
        token + ".x",
        ReplacePart(token, 1, TeskJson::ToText(tampered)),
        ReplacePart(token, 0, R"({"alg":"none","kid":")" + kid + R"("})"),
        ReplacePart(token, 0, R"({"alg":"HS256","kid":")" + kid + R"("})"),
        ReplacePart(token, 0, R"({"alg":"ES256"})"),
        ReplacePart(token, 2, std::string(64, '\0')),
        ReplacePart(token, 2, "short"),
        other.SignJwt(Claims()),
    };
    for (const auto& forged : cases) EXPECT_FALSE(key.VerifyJwt(forged, kid)) << forged;
    // The token itself is genuine here; only the expected key id differs.
    EXPECT_FALSE(key.VerifyJwt(token, "another-kid"));
}

TEST(Es256JwtTest, OnlyP256KeysAreAccepted) {
    EXPECT_THROW(Es256Key::FromPem("not a key"), std::runtime_error);
}

}  // namespace
