/*
 * Serves the operator's commands over HTTP from a table of routes. The constructor fills the table
 * with the built-in commands, other code may add more, and Register then copies it into the HTTP
 * server behind one token check, so a route added later is not served. A command that changes
 * something checks its input first, then writes the state or storage, runs a callback if one is
 * set, logs and answers.
 */
#include "server/admin/AdminService.h"

#include <httplib.h>

#include <cctype>

#include "framework/json/TeskJson.h"
#include "framework/util/TeskValidate.h"
#include "server/common/ClientSessionTable.h"
#include "server/common/Crypto.h"
#include "server/common/ServerLog.h"
#include "server/common/ServerState.h"
#include "server/store/Storage.h"
#include "server/web/Outbox.h"
#include "server/web/WebService.h"

namespace {

constexpr const char* kJsonType = "application/json; charset=UTF-8";
constexpr size_t kMaxBodyBytes = 64 * 1024;

void Reply(httplib::Response& res, const JsonNode& body, int status) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(TeskJson::ToText(body), kJsonType);
}

}  // namespace

void AdminService::Answer(httplib::Response& res, const JsonNode& body) {
    Reply(res, body, 200);
}

// Text that does not parse and valid JSON of another kind, such as [1], both give none, so callers
// can look up members without checking the type again.
std::optional<JsonNode> AdminService::Body(const httplib::Request& req) {
    auto body = TeskJson::TryParse(req.body);
    if (!body || !body->is_object()) return std::nullopt;
    return body;
}

// The type is checked before the conversion, so "7" in quotes, 7.5 and true all count as missing
// and a caller's default applies.
std::optional<int64_t> AdminService::Int(const JsonNode& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// _deps has to be filled before AddBuiltIns, which reads testHooks from it. The handlers added
// there keep `this`, so the object must stay in place for as long as they can be called.
AdminService::AdminService(Deps deps) : _deps(std::move(deps)) {
    AddBuiltIns();
}

void AdminService::Ok(httplib::Response& res) {
    JsonNode body = JsonNode::object();
    body["ok"] = 1;
    Answer(res, body);
}

void AdminService::Fail(httplib::Response& res, const std::string& error) {
    JsonNode body = JsonNode::object();
    body["error"] = error;
    Reply(res, body, 400);
}

void AdminService::Add(const std::string& method, const std::string& path, Handler handler) {
    _routes.push_back(Route{method, path, std::move(handler)});
}

void AdminService::Register(httplib::Server& server) {
    server.set_payload_max_length(kMaxBodyBytes);
    std::string expected = "Bearer " + _deps.token;
    // Runs before a route is looked up, so a request without the token gets 401 even for a path
    // that does not exist.
    server.set_pre_routing_handler([expected](const httplib::Request& req, httplib::Response& res) {
        if (!ServerCrypto::ConstantTimeEquals(req.get_header_value("Authorization"), expected)) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Bearer");
            res.set_content("{\"error\":\"unauthorised\"}", kJsonType);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    for (const Route& route : _routes) {
        // The guard keeps its own copy of the handler because a later Add could move the elements
        // of _routes. The log is held by reference and has to outlive the server.
        Handler handler = route.handler;
        ServerLog& log = _deps.log;
        auto guarded = [handler, &log](const httplib::Request& req, httplib::Response& res) {
            try {
                handler(req, res);
            } catch (const std::exception& e) {
                log.Error(std::string("admin ") + req.path + " failed: " + e.what());
                Fail(res, "internal error");
            }
        };
        if (route.method == "POST") {
            server.Post(route.path, guarded);
        } else {
            server.Get(route.path, guarded);
        }
    }
}

void AdminService::AddBuiltIns() {
    Add("POST", "/admin/status", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req);
        auto status = body ? Int(*body, "status") : std::nullopt;
        if (!status || (*status != ServerState::Online && *status != ServerState::Maintenance)) {
            return Fail(res, "status must be 1 or 2");
        }
        _deps.state.SetStatus(int32_t(*status));
        // Ending the maintenance also ends an announced shutdown that has passed.
        if (*status == ServerState::Online && _deps.state.DowntimeTick() != 0 &&
            _deps.state.DowntimeTick() <= _deps.clock.UtcNowTick()) {
            // With a downtime at tick 1000, going online at tick 1500 clears it; one at tick 2000
            // is still ahead and stays.
            _deps.state.SetDowntimeTick(0);
            if (_deps.onDowntime) _deps.onDowntime(0);
        }
        _deps.log.Info("admin: status " + std::to_string(*status));
        Ok(res);
    });

    Add("POST", "/admin/downtime", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req);
        if (!body) return Fail(res, "body must be a JSON object");
        int64_t now = _deps.clock.UtcNowTick();
        // The first usable member wins, in the order clear, inSeconds, tick. One that is out of
        // range counts as not given, so inSeconds -5 beside a valid tick uses the tick.
        if (Int(*body, "clear").value_or(0) != 0) {
            _deps.state.SetDowntimeTick(0);
        } else if (auto in = Int(*body, "inSeconds"); in && *in >= 0 && *in <= 365LL * 86400) {
            _deps.state.SetDowntimeTick(now + *in * TeskDateTime::TicksPerSecond);
        } else if (auto tick = Int(*body, "tick"); tick && *tick > 0 && *tick <= TeskDateTime::MaxTick) {
            _deps.state.SetDowntimeTick(*tick);
        } else {
            return Fail(res, "give inSeconds, tick or clear");
        }
        // The tick is read back from the state, so all three branches share one notification;
        // after clear it is 0.
        if (_deps.onDowntime) _deps.onDowntime(_deps.state.DowntimeTick());
        _deps.log.Info("admin: downtime tick " + std::to_string(_deps.state.DowntimeTick()));
        Ok(res);
    });

    Add("POST", "/admin/ban", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req);
        auto userId = body ? Int(*body, "userId") : std::nullopt;
        // The range is checked before the cast, because 4294967297 would otherwise wrap to account
        // 1.
        if (!userId || *userId <= 0 || *userId > INT32_MAX || !_deps.storage.FindAccount(uint32_t(*userId))) {
            return Fail(res, "unknown userId");
        }
        int64_t until = 0;
        // lift wins over days, and days over until; days outside 1 to 36500 falls through to
        // until. An end of 0 means no ban.
        if (Int(*body, "lift").value_or(0) != 0) {
            until = 0;
        } else if (auto days = Int(*body, "days"); days && *days > 0 && *days <= 36500) {
            until = _deps.clock.UtcNowTick() + *days * TeskDateTime::TicksPerDay;
        } else if (auto tick = Int(*body, "until"); tick && *tick > 0 && *tick <= TeskDateTime::MaxTick) {
            until = *tick;
        } else {
            return Fail(res, "give days, until or lift");
        }
        // Stored before the callback runs, so that closing the session happens with the ban
        // already in storage.
        _deps.storage.SetBanEnd(uint32_t(*userId), until);
        if (_deps.onBan) _deps.onBan(uint32_t(*userId), until);
        _deps.log.Info("admin: ban of account " + std::to_string(*userId) + " until tick " +
                       std::to_string(until));
        Ok(res);
    });

    Add("GET", "/admin/reports", [this](const httplib::Request& req, httplib::Response& res) {
        // Without since the list is asked for from tick 0. std::stoll throws for text that does
        // not start with a number and for one beyond 64 bits; both become a clear 400 here instead
        // of the guard's internal error.
        int64_t since = 0;
        if (req.has_param("since")) {
            try {
                since = std::stoll(req.get_param_value("since"));
            } catch (const std::exception&) {
                return Fail(res, "since must be a tick");
            }
        }
        JsonNode list = JsonNode::array();
        for (const auto& row : _deps.storage.ListReports(req.get_param_value("kind"), since, 1000)) {
            JsonNode item = JsonNode::object();
            item["id"] = row.id;
            item["kind"] = row.kind;
            item["tick"] = row.tick;
            item["address"] = row.address;
            item["text"] = row.text;
            list.push_back(item);
        }
        Answer(res, list);
    });

    // Without test hooks the routes below are never added, so the server does not know their paths
    // at all.
    if (!_deps.testHooks) return;

    Add("GET", "/admin/captcha", [this](const httplib::Request& req, httplib::Response& res) {
        auto code = _deps.web ? _deps.web->CaptchaOf(req.get_param_value("gkey")) : std::nullopt;
        if (!code) return Fail(res, "no captcha for that key");
        JsonNode body = JsonNode::object();
        body["code"] = *code;
        Answer(res, body);
    });

    Add("GET", "/admin/outbox", [this](const httplib::Request& req, httplib::Response& res) {
        JsonNode list = JsonNode::array();
        // With no outbox the answer is an empty list, while the captcha command above answers a
        // missing web service with an error.
        if (_deps.outbox) {
            // Messages are kept under the trimmed, lower-cased address.
            std::string email(TeskValidate::TrimWhiteSpace(req.get_param_value("email")));
            // The cast keeps bytes above 127 from reaching std::tolower as negative values, for
            // which its behaviour is undefined.
            for (char& c : email) c = char(std::tolower(static_cast<unsigned char>(c)));
            for (const auto& m : _deps.outbox->For(email)) {
                JsonNode item = JsonNode::object();
                item["email"] = m.email;
                item["lang"] = m.lang;
                item["subject"] = m.subject;
                item["text"] = m.text;
                item["tick"] = m.tick;
                list.push_back(item);
            }
        }
        Answer(res, list);
    });
}
