#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/json/TeskJson.h"

// The servers' tunables, read from "settings.json" in the data directory or
// from the file given with --settings. Every key has a default; a present key
// of the wrong type is an error (the server refuses to start with the key's
// name in the message).
struct ServerSettings {
    struct RateLimits {
        int32_t accessPerMinute = 60;          // Access.php per address
        int32_t captchaPerMinute = 20;         // Captcha.php per session
        int32_t loginFailuresPerEmail = 5;     // per 15 min
        int32_t loginFailuresPerAddress = 30;  // per 15 min
        int32_t socialLoginsPerMinute = 30;    // GgLogin + FbLogin per address
        int32_t reloginsPerMinute = 30;        // per account
        int32_t newAccountsPerHour = 5;        // SignUp and new Gg/Fb accounts per address
        int32_t newGuestsPerHour = 5;          // per address
        int32_t resetCodesPerEmail = 3;        // per hour
        int32_t resetCodesPerAddress = 10;     // per hour
        int32_t resetCodeWrongLimit = 5;       // wrong submissions before a code is invalidated
        int32_t errorReportsPerHour = 60;      // per address
    };
    struct Scrypt {
        uint64_t n = uint64_t(1) << 15;
        uint32_t r = 8;
        uint32_t p = 1;
    };
    struct Captcha {
        int32_t width = 160;
        int32_t height = 60;
        std::string font;  // a TTF file; "" = the packaged font
    };
    struct Google {
        std::string clientId = "thaichess-sim.apps.local";
        std::string issuer = "idp-sim";
        std::string publicKeyFile;  // "" = the simulator's key in the data directory
        std::string keyId;          // "" = derived from the public key
    };
    struct Facebook {
        std::string appId = "thaichess-sim-app";
        std::string appSecret;      // "" = a secret made at first start in the data directory
        std::string debugTokenUrl;  // "" = the simulator
    };
    struct Tls {
        std::string cert;
        std::string key;
    };

    RateLimits rateLimits;
    Scrypt scrypt;
    Captcha captcha;
    Google google;
    Facebook facebook;
    Tls tls;
    std::string minClientVersion = "1.1.10";
    int32_t isBeta = 0;
    int32_t policyVer = 1;
    // Worker threads of the web listener (each keep-alive connection holds
    // one while it is open).
    int32_t webThreads = 32;
    // Reset messages kept in memory for the admin listener.
    int32_t outboxLimit = 1000;
    // Program and arguments that receive each reset message on standard
    // input (run without a shell); empty = messages stay in memory only.
    std::vector<std::string> mailCommand;
    // The level (1..8) of the host's computer opponent ("host.computerLevel").
    int32_t hostComputerLevel = 1;
    // The master server's tunables (an object; read by MasterSettings).
    JsonNode master = JsonNode::object();

    // Defaults overlaid with the JSON text; throws std::runtime_error naming
    // the first key of the wrong type, or the parse failure.
    static ServerSettings FromJsonText(const std::string& text);
    // FromJsonText of the file; defaults when `path` does not exist and
    // `mustExist` is false.
    static ServerSettings FromFile(const std::filesystem::path& path, bool mustExist);
};
