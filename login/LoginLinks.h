#pragma once

#include <string>

#include "client/ClientManager.h"

// The pages the terms dialog opens: the configuration's "tosUrl" and
// "privacyUrl", else the game's own pages.
struct LoginLinks {
    static constexpr const char* kDefaultTosUrl = "https://www.thaichessgame.com/terms";
    static constexpr const char* kDefaultPrivacyUrl = "https://www.thaichessgame.com/privacy";

    static std::string TosUrl(const ClientManager& m) { return m.GetConfigString("tosUrl", kDefaultTosUrl); }
    static std::string PrivacyUrl(const ClientManager& m) {
        return m.GetConfigString("privacyUrl", kDefaultPrivacyUrl);
    }
};
