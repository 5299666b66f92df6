/*
 * Plays the part of Google and Facebook sign-in over HTTP: it hands out signed ID tokens and
 * made-up access tokens, and answers questions about the latter. Google tokens are self-contained
 * JWTs, so nothing is kept of them. Facebook tokens are looked up later, so they live in a map
 * beside a queue of their issue order; /facebook/token fills both, debug_token reads the map and
 * revoke marks entries in it. The handlers may run on several server threads, so _lock guards both
 * containers.
 */
#include "server/idp/IdpSimulator.h"

#include <httplib.h>

#include "server/common/Crypto.h"

namespace {

constexpr size_t kMaxFacebookTokens = 10000;

void Json(httplib::Response& res, const JsonNode& body, int status = 200) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(TeskJson::ToText(body), "application/json; charset=UTF-8");
}

void Refuse(httplib::Response& res, const std::string& message) {
    JsonNode body = JsonNode::object();
    body["error"] = JsonNode::object();
    body["error"]["message"] = message;
    Json(res, body, 400);
}

// Missing, non-string and empty values all come back as an empty string, so callers test for one
// case.
std::string Str(const JsonNode& body, const char* key) {
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number sent as a string, such as "60", falls back to the default; negative values pass
// through, which lets a caller ask for an expired token.
int64_t Seconds(const JsonNode& body, const char* key, int64_t defVal) {
    auto it = body.find(key);
    return it != body.end() && it->is_number_integer() ? it->get<int64_t>() : defVal;
}

}  // namespace

IdpSimulator::IdpSimulator(Es256Key signingKey, Config config, const TeskClock& clock)
    : _key(std::move(signingKey)), _config(std::move(config)), _clock(clock) {}

int64_t IdpSimulator::NowUnix() const {
    return TeskDateTime::TickToUnixSec(_clock.UtcNowTick());
}

std::string IdpSimulator::IssueGoogleToken(const std::string& sub, const std::string& email,
                                           const std::string& name, const std::string& aud,
                                           int64_t expiresIn) const {
    int64_t now = NowUnix();
    JsonNode claims = JsonNode::object();
    claims["iss"] = _config.googleIssuer;
    claims["aud"] = aud;
    claims["sub"] = sub;
    claims["email"] = email;
    claims["name"] = name;
    // A negative lifetime makes an already expired token, and the issue time moves back with it to
    // stay 60 s before the expiry: at now = 1000 and expiresIn = -100, exp is 900 and iat is 840.
    claims["iat"] = expiresIn < 0 ? now + expiresIn - 60 : now;
    claims["exp"] = now + expiresIn;
    return _key.SignJwt(claims);
}

// The handlers capture `this`, so the simulator must outlive the server's use of them.
void IdpSimulator::Register(httplib::Server& server) {
    server.Get("/accounts", [](const httplib::Request&, httplib::Response& res) {
        JsonNode list = JsonNode::array();
        const char* users[][3] = {{"sim-1001", "somchai@example.com", "Somchai"},
                                  {"sim-1002", "malee@example.com", "Malee"},
                                  {"sim-1003", "niran@example.com", "Niran"}};
        for (auto& user : users) {
            JsonNode item = JsonNode::object();
            item["sub"] = user[0];
            item["email"] = user[1];
            item["name"] = user[2];
            list.push_back(item);
        }
        Json(res, list);
    });

    server.Post("/google/token", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = TeskJson::TryParse(req.body);
        if (!body || !body->is_object() || Str(*body, "sub").empty()) return Refuse(res, "sub is required");
        std::string aud = Str(*body, "aud");
        if (aud.empty()) aud = _config.googleClientId;
        JsonNode out = JsonNode::object();
        out["idToken"] = IssueGoogleToken(Str(*body, "sub"), Str(*body, "email"), Str(*body, "name"), aud,
                                          Seconds(*body, "expiresIn", 3600));
        Json(res, out);
    });

    server.Post("/facebook/token", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = TeskJson::TryParse(req.body);
        if (!body || !body->is_object() || Str(*body, "userId").empty())
            return Refuse(res, "userId is required");
        FacebookToken token;
        token.userId = Str(*body, "userId");
        token.appId = Str(*body, "appId").empty() ? _config.facebookAppId : Str(*body, "appId");
        int64_t expiresIn = Seconds(*body, "expiresIn", 3600);
        token.expiresAt = NowUnix() + expiresIn;
        std::string accessToken = "SIMFB" + ServerCrypto::RandomToken(24);
        {
            std::lock_guard guard(_lock);
            // At the cap the oldest issued token goes, even if still valid. Map and queue change
            // under the same lock, so they keep holding the same tokens.
            if (_facebookOrder.size() >= kMaxFacebookTokens) {
                _facebookTokens.erase(_facebookOrder.front());
                _facebookOrder.pop_front();
            }
            _facebookTokens[accessToken] = token;
            _facebookOrder.push_back(accessToken);
        }
        JsonNode out = JsonNode::object();
        out["access_token"] = accessToken;
        out["user_id"] = token.userId;
        out["expires_in"] = expiresIn;
        Json(res, out);
    });

    server.Get("/facebook/debug_token", [this](const httplib::Request& req, httplib::Response& res) {
        std::string appToken = req.get_param_value("access_token");
        // The app token is the id and secret joined by a bar: id 12 and secret abc give "12|abc".
        std::string expected = _config.facebookAppId + "|" + _config.facebookAppSecret;
        if (!ServerCrypto::ConstantTimeEquals(appToken, expected))
            return Refuse(res, "Invalid app access token.");
        std::string input = req.get_param_value("input_token");
        JsonNode data = JsonNode::object();
        {
            std::lock_guard guard(_lock);
            auto it = _facebookTokens.find(input);
            // An unknown or dropped token is a normal answer with is_valid false, not an error
            // status.
            if (it == _facebookTokens.end()) {
                data["app_id"] = _config.facebookAppId;
                data["is_valid"] = false;
                data["user_id"] = "";
                data["expires_at"] = 0;
            } else {
                data["app_id"] = it->second.appId;
                // The expiry second itself no longer counts: a token made with expiresIn 0 is
                // invalid at once.
                data["is_valid"] = it->second.valid && it->second.expiresAt > NowUnix();
                data["user_id"] = it->second.userId;
                data["expires_at"] = it->second.expiresAt;
            }
        }
        JsonNode out = JsonNode::object();
        out["data"] = data;
        Json(res, out);
    });

    server.Post("/facebook/revoke", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = TeskJson::TryParse(req.body);
        if (!body || !body->is_object()) return Refuse(res, "access_token is required");
        {
            std::lock_guard guard(_lock);
            auto it = _facebookTokens.find(Str(*body, "access_token"));
            // The entry stays, so debug_token still reports its app and user; an unknown token
            // gets the same empty reply.
            if (it != _facebookTokens.end()) it->second.valid = false;
        }
        Json(res, JsonNode::object());
    });
}
