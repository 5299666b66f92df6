#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class Outbox;
class ServerLog;
class ServerState;
class Storage;
class WebService;

// The operator's listener (loopback only): every request needs
// "Authorization: Bearer <admin token>"; answers are {"ok":1} or
// 400 {"error":"..."}. The master and host servers add their own commands
// with Add before the listener starts.
class AdminService {
public:
    struct Deps {
        Storage& storage;
        ServerState& state;
        ServerLog& log;
        const TeskClock& clock;
        std::string token;
        bool testHooks = false;
        WebService* web = nullptr;
        Outbox* outbox = nullptr;
        // Told after the announced shutdown moment changes (0 = none) and
        // after a ban is set or lifted (0), so that the master can push
        // DOWN_TIME and kick the banned session.
        std::function<void(int64_t)> onDowntime;
        std::function<void(uint32_t, int64_t)> onBan;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit AdminService(Deps deps);

    // Adds a command; `method` is "GET" or "POST". Call before Register.
    void Add(const std::string& method, const std::string& path, Handler handler);
    void Register(httplib::Server& server);

    static void Ok(httplib::Response& res);
    static void Fail(httplib::Response& res, const std::string& error);
    // 200 with the body as JSON, never cached.
    static void Answer(httplib::Response& res, const JsonNode& body);
    // The request's body when it is a JSON object.
    static std::optional<JsonNode> Body(const httplib::Request& req);
    // The whole number under `key`; none when it is missing or not one.
    static std::optional<int64_t> Int(const JsonNode& body, const char* key);

private:
    struct Route {
        std::string method;
        std::string path;
        Handler handler;
    };
    void AddBuiltIns();

    Deps _deps;
    std::vector<Route> _routes;
};
