#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/json/TeskJson.h"

typedef struct evp_pkey_st EVP_PKEY;

// JSON Web Tokens signed with ECDSA P-256 and SHA-256 ("ES256"), the form of
// Google's ID tokens. Only ES256 is produced and accepted.
class Es256Key {
public:
    // A new P-256 key pair.
    static Es256Key Generate();
    // From PEM text (private or public key); throws std::runtime_error.
    static Es256Key FromPem(const std::string& pem);

    std::string PrivatePem() const;
    std::string PublicPem() const;
    // Key id: base64url of the first 12 bytes of SHA-256 over the public
    // key's DER form, so the signer and the verifier derive the same id.
    std::string KeyId() const;

    // "header.claims.signature" with the header {"alg":"ES256","kid",...}.
    std::string SignJwt(const JsonNode& claims) const;

    // The claims when `token` is three base64url parts, its header names
    // alg ES256 and `expectedKid`, and the signature verifies with this key;
    // none otherwise. The claims' meaning (issuer, audience, times) is the
    // caller's to check.
    std::optional<JsonNode> VerifyJwt(std::string_view token, std::string_view expectedKid) const;

private:
    explicit Es256Key(EVP_PKEY* key);
    std::shared_ptr<EVP_PKEY> _key;
};
