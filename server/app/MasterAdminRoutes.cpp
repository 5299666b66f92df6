/*
 * Adds the master's commands to the operator's listener. Each handler reads and checks its request
 * on its own, then passes a function to MasterServer::Call, which runs it on the MasterService and
 * gives back its result for the answer. Bad input is therefore refused before the master is
 * involved. Several of these functions capture the handler's locals by reference, which relies on
 * Call not returning until they have run.
 */
#include "server/app/MasterAdminRoutes.h"

#include <httplib.h>

#include "framework/json/TeskJson.h"
#include "server/admin/AdminService.h"
#include "server/master/lobby/LobbyService.h"
#include "server/master/net/MasterServer.h"

namespace {

// The range is checked before the cast, since -1 would otherwise turn into 4294967295. A missing
// id and one out of range look the same to the caller.
std::optional<uint32_t> UserId(const JsonNode& body) {
    auto id = AdminService::Int(body, "userId");
    if (!id || *id <= 0 || *id > INT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(*id);
}

}  // namespace

// The handlers keep a reference to `master`, so it has to outlive the listener that calls them.
void AddMasterAdminRoutes(AdminService& admin, MasterServer& master, bool testHooks) {
    // The lobby's rooms and queue, without passwords.
    admin.Add("GET", "/admin/rooms", [&master](const httplib::Request&, httplib::Response& res) {
        AdminService::Answer(res, master.Call([](MasterService& s) { return s.Lobby().AdminRooms(); }));
    });

    admin.Add("POST", "/admin/srvmsg", [&master](const httplib::Request& req, httplib::Response& res) {
        auto body = AdminService::Body(req);
        if (!body) return AdminService::Fail(res, "body must be a JSON object");
        JsonNode message = JsonNode::object();
        // Only these two languages are copied and other members are ignored. The message is built
        // anew each time, so a request with just "en" passes on a message without "th". One wrong
        // type refuses the whole request.
        for (const char* lang : {"en", "th"}) {
            auto it = body->find(lang);
            if (it == body->end()) continue;
            if (!it->is_string()) return AdminService::Fail(res, std::string(lang) + " must be a text");
            message[lang] = *it;
        }
        master.Call([&message](MasterService& s) { s.SetServerMessage(message); });
        AdminService::Ok(res);
    });

    admin.Add("POST", "/admin/kick", [&master](const httplib::Request& req, httplib::Response& res) {
        auto body = AdminService::Body(req);
        auto userId = body ? UserId(*body) : std::nullopt;
        if (!userId) return AdminService::Fail(res, "unknown userId");
        std::string sid = "SID_DISCONNECTED";
        if (auto it = body->find("sid"); it != body->end()) {
            // The type test comes first because reading another type as a string throws. rfind
            // from position 0 tests the prefix only: "SID_X" passes, "sid_x" does not. The limit
            // of 64 includes the prefix.
            if (!it->is_string() || it->get<std::string>().rfind("SID_", 0) != 0 ||
                it->get<std::string>().size() > 64)
                return AdminService::Fail(res, "sid must be a string id (SID_...)");
            sid = *it;
        }
        const bool kicked = master.Call([&](MasterService& s) { return s.Kick(*userId, sid); });
        if (!kicked) return AdminService::Fail(res, "that account is not logged in");
        AdminService::Ok(res);
    });

    admin.Add("POST", "/admin/grant", [&master](const httplib::Request& req, httplib::Response& res) {
        auto body = AdminService::Body(req);
        auto userId = body ? UserId(*body) : std::nullopt;
        if (!userId) return AdminService::Fail(res, "unknown userId");
        // An amount that is missing or not a whole number counts as 0, so a request may grant only
        // items. The check below keeps both amounts within what the casts to int32_t can hold.
        const int64_t coin = AdminService::Int(*body, "coin").value_or(0);
        const int64_t gem = AdminService::Int(*body, "gem").value_or(0);
        if (coin < 0 || gem < 0 || coin > INT32_MAX || gem > INT32_MAX)
            return AdminService::Fail(res, "coin and gem must be 0 to 2147483647");
        // Becomes a null node when the request has no items. The content is not checked here;
        // Grant receives it as it is and puts its reason for a refusal into `error`.
        JsonNode items = body->value("items", JsonNode());
        std::string error;
        const bool ok = master.Call([&](MasterService& s) {
            return s.Grant(*userId, Currency(static_cast<int32_t>(coin), static_cast<int32_t>(gem)), items,
                           error);
        });
        if (!ok) return AdminService::Fail(res, error);
        AdminService::Ok(res);
    });

    admin.Add("GET", "/admin/stats", [&master](const httplib::Request& req, httplib::Response& res) {
        std::optional<uint32_t> userId;
        if (req.has_param("userId")) {
            try {
                const long long id = std::stoll(req.get_param_value("userId"));
                // Thrown so that an id out of range ends in the same catch as text that std::stoll
                // cannot read. Without the parameter, userId stays empty and is passed on that
                // way.
                if (id <= 0 || id > INT32_MAX) throw std::out_of_range("userId");
                userId = static_cast<uint32_t>(id);
            } catch (const std::exception&) {
                return AdminService::Fail(res, "userId must be an account id");
            }
        }
        AdminService::Answer(res, master.Call([&](MasterService& s) { return s.RequestStats(userId); }));
    });

    // An account's newest finished matches (at most 50), newest first.
    admin.Add("GET", "/admin/matches", [&master](const httplib::Request& req, httplib::Response& res) {
        uint32_t userId = 0;
        try {
            // The id is required here: a missing parameter reads as an empty text, on which
            // std::stoll throws, and the answer is 400.
            const long long id = std::stoll(req.get_param_value("userId"));
            if (id <= 0 || id > INT32_MAX) throw std::out_of_range("userId");
            userId = static_cast<uint32_t>(id);
        } catch (const std::exception&) {
            return AdminService::Fail(res, "userId must be an account id");
        }
        AdminService::Answer(res, master.Call([userId](MasterService& s) {
            JsonNode answer = JsonNode::object();
            answer["matches"] = s.MatchHistory(userId, 50);
            return answer;
        }));
    });

    if (!testHooks) return;
    admin.Add("POST", "/admin/rollover", [&master](const httplib::Request&, httplib::Response& res) {
        // The answer is sent after the reset has run, so a test can look at its effects straight
        // away.
        master.Call([](MasterService& s) { s.RunDailyReset(); });
        AdminService::Ok(res);
    });
}
