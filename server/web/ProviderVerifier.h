#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/util/TeskClock.h"
#include "server/common/Es256Jwt.h"

// Checks Google ID tokens and Facebook access tokens the way the real
// providers' tokens are checked; the simulator's tokens pass the same checks.
class ProviderVerifier {
public:
    struct Google {
        std::string clientId;
        std::string issuer;
        std::optional<Es256Key> publicKey;  // none: every Google login is refused
        std::string keyId;
    };
    struct Facebook {
        std::string appId;
        std::string appSecret;
        std::string debugTokenUrl;  // "http://host:port/path"
    };

    ProviderVerifier(Google google, Facebook facebook, const TeskClock& clock);

    // The token's "sub" when it is an ES256 JWT of the configured key id
    // with a valid signature, the configured issuer and audience, an "exp"
    // in the future (60 s skew) and an "iat" not in the future.
    std::optional<std::string> VerifyGoogle(const std::string& idToken) const;
    // The token's user id when debug_token vouches for it: app id equal to
    // the configured one, valid, and an expiry in the future.
    std::optional<std::string> VerifyFacebook(const std::string& accessToken) const;

private:
    Google _google;
    Facebook _facebook;
    const TeskClock& _clock;
};
