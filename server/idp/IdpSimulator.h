#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "framework/util/TeskClock.h"
#include "server/common/Es256Jwt.h"

namespace httplib {
class Server;
}

// Stands in for Google's and Facebook's sign-in services on one machine:
// signs Google-style ID tokens (ES256 JWT) with its own key and issues opaque
// Facebook access tokens that its debug_token endpoint vouches for.
class IdpSimulator {
public:
    struct Config {
        std::string googleIssuer;
        std::string googleClientId;
        std::string facebookAppId;
        std::string facebookAppSecret;
    };

    IdpSimulator(Es256Key signingKey, Config config, const TeskClock& clock);

    // Adds the simulator's routes to `server`.
    void Register(httplib::Server& server);

    // A signed ID token (the body of POST /google/token).
    std::string IssueGoogleToken(const std::string& sub, const std::string& email, const std::string& name,
                                 const std::string& aud, int64_t expiresIn) const;

private:
    struct FacebookToken {
        std::string userId;
        std::string appId;
        int64_t expiresAt = 0;  // Unix seconds
        bool valid = true;
    };
    int64_t NowUnix() const;

    Es256Key _key;
    Config _config;
    const TeskClock& _clock;
    std::mutex _lock;
    std::map<std::string, FacebookToken> _facebookTokens;
    std::deque<std::string> _facebookOrder;  // oldest first, to bound the table
};
