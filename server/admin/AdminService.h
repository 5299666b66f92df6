#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/util/TeskClock.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class Outbox;
class RegisteredClientIds;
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
        // The clientId stand-in, present while no master server runs.
        RegisteredClientIds* clientIds = nullptr;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit AdminService(Deps deps);

    // Adds a command; `method` is "GET" or "POST". Call before Register.
    void Add(const std::string& method, const std::string& path, Handler handler);
    void Register(httplib::Server& server);

    static void Ok(httplib::Response& res);
    static void Fail(httplib::Response& res, const std::string& error);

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
