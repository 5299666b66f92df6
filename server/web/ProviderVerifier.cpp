/*
 * Turns a Google or Facebook login token into the provider's user id, or none if any check fails.
 * Google tokens are checked locally with the configured key, while Facebook tokens are sent to the
 * debug_token address and its answer is judged. Both paths read claims through the same two
 * helpers, so a claim of the wrong type counts as absent.
 */
#include "server/web/ProviderVerifier.h"

#include <httplib.h>

namespace {

constexpr int64_t kSkewSeconds = 60;

std::optional<int64_t> IntClaim(const JsonNode& claims, const char* key) {
    auto it = claims.find(key);
    if (it == claims.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// Absent and non-string claims both give an empty string, which is why the callers test the ids
// for emptiness.
std::string StrClaim(const JsonNode& claims, const char* key) {
    auto it = claims.find(key);
    return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The clock is held by reference and must outlive the verifier.
ProviderVerifier::ProviderVerifier(Google google, Facebook facebook, const TeskClock& clock)
    : _google(std::move(google)), _facebook(std::move(facebook)), _clock(clock) {}

std::optional<std::string> ProviderVerifier::VerifyGoogle(const std::string& idToken) const {
    if (!_google.publicKey) return std::nullopt;
    auto claims = _google.publicKey->VerifyJwt(idToken, _google.keyId);
    if (!claims) return std::nullopt;
    int64_t now = TeskDateTime::TickToUnixSec(_clock.UtcNowTick());
    auto exp = IntClaim(*claims, "exp");
    auto iat = IntClaim(*claims, "iat");
    std::string sub = StrClaim(*claims, "sub");
    // The skew favours the token at both ends: with exp 1000 it passes until now is 1059 and fails
    // at 1060; with now 1000 an iat of 1060 passes and 1061 fails.
    if (StrClaim(*claims, "iss") != _google.issuer || StrClaim(*claims, "aud") != _google.clientId || !exp ||
        *exp + kSkewSeconds <= now || !iat || *iat > now + kSkewSeconds || sub.empty() || sub.size() > 255) {
        return std::nullopt;
    }
    return sub;
}

std::optional<std::string> ProviderVerifier::VerifyFacebook(const std::string& accessToken) const {
    const std::string& url = _facebook.debugTokenUrl;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    size_t pathStart = url.find('/', schemeEnd + 3);
    std::string origin = url.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    httplib::Client client(origin);
    // The call blocks the requesting thread, so both waits are bounded, in seconds.
    client.set_connection_timeout(3, 0);
    client.set_read_timeout(5, 0);
    httplib::Params params{{"input_token", accessToken},
                           {"access_token", _facebook.appId + "|" + _facebook.appSecret}};
    auto res = client.Get(path, params, httplib::Headers{});
    if (!res || res->status != 200) return std::nullopt;
    auto body = TeskJson::TryParse(res->body);
    if (!body || !body->is_object()) return std::nullopt;
    auto data = body->find("data");
    if (data == body->end() || !data->is_object()) return std::nullopt;
    auto valid = data->find("is_valid");
    auto expiresAt = IntClaim(*data, "expires_at");
    std::string userId = StrClaim(*data, "user_id");
    int64_t now = TeskDateTime::TickToUnixSec(_clock.UtcNowTick());
    // No skew is allowed here, and an expires_at of 0 is refused like a past one.
    if (StrClaim(*data, "app_id") != _facebook.appId || valid == data->end() || !valid->is_boolean() ||
        !valid->get<bool>() || !expiresAt || *expiresAt <= now || userId.empty() || userId.size() > 255) {
        return std::nullopt;
    }
    return userId;
}
