/*
 * Performs a guest login over HTTP with blocking requests to two listeners, and grants currency
 * through the second one. Login is a fixed chain: the access key and its cookie, the captcha
 * picture, the code for that key, then the login itself; the first step that fails ends it with a
 * text in error. The key from the first step runs through all the later ones and is returned with
 * the account id, since the master login needs both.
 */
#include "tools/master-load/WebLogin.h"

#include <httplib.h>

#include "framework/json/TeskJson.h"

WebLogin::WebLogin(const std::string& webUrl, const std::string& adminUrl, std::string adminToken)
    : _web(std::make_unique<httplib::Client>(webUrl)),
      _admin(std::make_unique<httplib::Client>(adminUrl)),
      _adminToken(std::move(adminToken)) {
    _web->set_keep_alive(true);
    // The admin listener has few threads; a kept-alive connection would hold one.
    _admin->set_keep_alive(false);
}

// Defined here because the header only declares httplib::Client, and unique_ptr needs the complete
// type to delete it.
WebLogin::~WebLogin() = default;

std::optional<WebLogin::Result> WebLogin::Login(const std::string& clientId, const std::string& deviceId,
                                                std::string& error) {
    auto access = _web->Get("/Access.php");
    if (!access || access->status != 200) {
        error = "Access.php failed";
        return std::nullopt;
    }
    const std::string gkey = access->body;
    std::string cookie;
    const std::string setCookie = access->get_header_value("Set-Cookie");
    // Keeps the name=value part and drops the attributes: "SID=abc; path=/" becomes "SID=abc".
    // Without a semicolon the whole header value stays.
    cookie = setCookie.substr(0, setCookie.find(';'));
    const httplib::Headers session = {{"Cookie", cookie}};
    // Only the status matters here; the picture's bytes are not used, as the code comes from the
    // admin listener.
    auto picture = _web->Get("/Captcha.php", session);
    if (!picture || picture->status != 200) {
        error = "Captcha.php failed";
        return std::nullopt;
    }
    auto code = _admin->Get("/admin/captcha?gkey=" + gkey, {{"Authorization", "Bearer " + _adminToken}});
    const auto codeNode = code && code->status == 200 ? TeskJson::TryParse(code->body) : std::nullopt;
    if (!codeNode) {
        error = "no captcha code from the admin listener";
        return std::nullopt;
    }
    JsonNode body = JsonNode::object();
    body["gkey"] = gkey;
    body["captchaCode"] = TeskJson::GetString(*codeNode, "code");
    body["deviceId"] = deviceId;
    body["clientId"] = clientId;
    auto login =
        _web->Post("/GuestLogin.php", session, TeskJson::ToText(body), "application/json; charset=UTF-8");
    const auto answer = login && login->status == 200 ? TeskJson::TryParse(login->body) : std::nullopt;
    // An answer without "err" reads as -1 and so counts as refused, as do a missing answer and one
    // that is not JSON.
    if (!answer || TeskJson::GetInt(*answer, "err", -1) != 0) {
        error = "GuestLogin.php refused: " + (login ? login->body : std::string("no answer"));
        return std::nullopt;
    }
    return Result{TeskJson::GetUInt(*answer, "id"), gkey};
}

bool WebLogin::Grant(uint32_t accountId, int32_t coin, int32_t gem) {
    JsonNode body = JsonNode::object();
    body["userId"] = accountId;
    body["coin"] = coin;
    body["gem"] = gem;
    auto res = _admin->Post("/admin/grant", {{"Authorization", "Bearer " + _adminToken}},
                            TeskJson::ToText(body), "application/json");
    // False when no response came at all, or one with a status other than 200.
    return res && res->status == 200;
}
