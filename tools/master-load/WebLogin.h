#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Client;
}

// The web half of a load client's login, as the game does it: an access key
// with its session cookie, the captcha (its code read through the admin
// listener's test hook), a guest login bound to this master connection's
// client id. Also grants the account currency so that its purchases go
// through. One object per worker thread.
class WebLogin {
public:
    struct Result {
        uint32_t accountId = 0;
        std::string gkey;
    };
    WebLogin(const std::string& webUrl, const std::string& adminUrl, std::string adminToken);
    ~WebLogin();
    std::optional<Result> Login(const std::string& clientId, const std::string& deviceId, std::string& error);
    bool Grant(uint32_t accountId, int32_t coin, int32_t gem);

private:
    std::unique_ptr<httplib::Client> _web;
    std::unique_ptr<httplib::Client> _admin;
    std::string _adminToken;
};
