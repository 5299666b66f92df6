#pragma once
// Another player next to the game client under test: a guest logged in
// through the real web service (with its own cookie) on a master
// connection of the test's own, speaking the friends messages directly.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/master/ClientMasterMessages.h"
#include "data/player/ClientChaRelation.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"
#include "home/friends/FriendMessages.h"
#include "server/app/ServerRuntime.h"
#include "support/MasterTestClient.h"
#include "support/TestTempDir.h"

namespace friends_test {

// The servers on OS-assigned loopback ports with the test hooks, in `dir`,
// with the per-address limits out of the way (every player here shares
// 127.0.0.1) and `maxFriends` as the relation limit.
inline ServerConfig LoopbackServerConfig(const std::filesystem::path& dir, int maxFriends = 50) {
    ServerConfig config;
    config.dataDir = dir / "server";
    config.settingsFile = dir / "server-settings.json";
    TestTempDir::WriteText(config.settingsFile, R"({
        "master": {"maxFriends": )" + std::to_string(maxFriends) +
                                                    R"(},
        "scrypt": {"n": 1024},
        "rateLimits": {"accessPerMinute": 100000, "loginFailuresPerAddress": 100000,
                       "socialLoginsPerMinute": 100000, "newAccountsPerHour": 100000,
                       "newGuestsPerHour": 100000}
    })");
    config.webPort = config.adminPort = config.idpPort = 0;
    config.masterPort = config.hostPort = 0;
    config.testHooks = true;
    return config;
}

inline std::string TrimLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The web service and its operator listener, as the test reaches them.
class WebAccess {
public:
    WebAccess(const BoundPorts& ports, std::filesystem::path dataDir)
        : _ports(ports), _dataDir(std::move(dataDir)) {}

    std::string AdminToken() const { return TrimLine(TestTempDir::ReadText(_dataDir / "admin.token")); }
    std::string CaptchaOf(const std::string& gkey) const {
        httplib::Client admin("127.0.0.1", _ports.admin);
        auto res =
            admin.Get(("/admin/captcha?gkey=" + gkey).c_str(), {{"Authorization", "Bearer " + AdminToken()}});
        if (!res || res->status != 200) return {};
        auto node = TeskJson::TryParse(res->body);
        return node ? TeskJson::GetString(*node, "code") : std::string();
    }

private:
    BoundPorts _ports;
    std::filesystem::path _dataDir;
};

// Another player: a guest logged in through the web service (with its own
// cookie) and a master connection of the test's own.
class RawPlayer {
public:
    RawPlayer(const BoundPorts& ports, const WebAccess& web) : _ports(ports), _web(web) {}

    // Guest login on `device`, then the name; false when a step fails.
    bool LogIn(const std::string& device, const std::string& name) {
        const std::string clientId = master.AppConnect(_ports.master);
        if (clientId.empty()) return false;
        httplib::Client http("127.0.0.1", _ports.web);
        auto access = http.Get("/Access.php");
        if (!access || access->status != 200) return false;
        const std::string gkey = access->body;
        httplib::Headers cookie;
        std::string cookies;
        for (const auto& [key, value] : access->headers)
            if (key == "Set-Cookie")
                cookies += (cookies.empty() ? "" : "; ") + value.substr(0, value.find(';'));
        if (!cookies.empty()) cookie.emplace("Cookie", cookies);
        http.Get("/Captcha.php", cookie);
        JsonNode body = {{"gkey", gkey},
                         {"captchaCode", _web.CaptchaOf(gkey)},
                         {"deviceId", device},
                         {"clientId", clientId}};
        auto login = http.Post("/GuestLogin.php", cookie, TeskJson::ToText(body), "application/json");
        if (!login || login->status != 200) return false;
        auto answer = TeskJson::TryParse(login->body);
        if (!answer || TeskJson::GetInt(*answer, "err") != 0) return false;
        id = static_cast<uint32_t>(TeskJson::GetLong(*answer, "id"));
        TeskByteList req;
        req.Write(static_cast<uint8_t>(TCMMsgId::LOGIN_REQ));
        req.Write(id);
        req.Write(gkey);
        master.Send(req.GetBytes());
        if (!MsgResOk(TCMMsgId::LOGIN_REQ)) return false;
        master.Send(ClientMasterMessages::SetName(name));
        if (!MsgResOk(TCMMsgId::SET_NAME)) return false;
        this->name = name;
        return true;
    }
    // The relations the master holds for this player (CHA_RELA_CONT).
    ChaRelaDic Relations() {
        master.Send(FriendMessages::RelationsReq());
        ChaRelaDic dic;
        auto cont = master.Next(TCMMsgId::CHA_RELA_CONT);
        if (cont) ClientChaRelation::JsonToDic(cont->Json(), dic);
        return dic;
    }
    Relation RelationTo(uint32_t other) {
        const ChaRelaDic dic = Relations();
        auto it = dic.find(other);
        return it == dic.end() ? Relation::None : it->second._relation;
    }
    void RequestByName(const std::string& other, Relation rel) {
        master.Send(FriendMessages::AddByName(other, rel));
    }
    void Answer(uint32_t requester, bool isAccept) {
        master.Send(FriendMessages::AnswerRequest(isAccept ? TeskSelect::Yes : TeskSelect::No, requester));
    }
    void Remove(uint32_t other, Relation rel) { master.Send(FriendMessages::Remove(other, rel)); }
    void SetStatus(ActiveStatus status) { master.Send(ClientMasterMessages::ClActiveStatusUpdate(status)); }
    // Every SV_ACTIVE_STATUS_UPDATE of `window`: (player id, status).
    std::vector<std::pair<uint32_t, ActiveStatus>> StatusUpdates(std::chrono::milliseconds window) {
        std::vector<std::pair<uint32_t, ActiveStatus>> out;
        for (const auto& sent : master.Drain(window)) {
            if (sent.id != TCMMsgId::SV_ACTIVE_STATUS_UPDATE) continue;
            auto reader = sent.Reader();
            const uint32_t who = reader.ReadUInt();
            out.emplace_back(who, static_cast<ActiveStatus>(reader.ReadByte()));
        }
        return out;
    }

    master_test::MasterTestClient master;
    uint32_t id = 0;
    std::string name;

private:
    bool MsgResOk(TCMMsgId request) {
        for (int tries = 0; tries < 4; ++tries) {
            auto res = master.Next(TCMMsgId::MSG_RES);
            if (!res) return false;
            auto reader = res->Reader();
            if (reader.ReadByte() != static_cast<uint8_t>(request)) continue;
            return reader.ReadByte() <= 1;
        }
        return false;
    }
    BoundPorts _ports;
    const WebAccess& _web;
};

}  // namespace friends_test
