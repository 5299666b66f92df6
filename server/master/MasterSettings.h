#pragma once

#include <cstdint>
#include <string>

#include "framework/json/TeskJson.h"

// Tunables of the master; every one has a default. Read from the "master"
// object of the server's settings file (same key names).
struct MasterSettings {
    std::string connectStr = "thaichess-1";
    int32_t matchCoinsPerDay = 200;
    int32_t reportsPerHour = 10;
    int32_t playErrorsPerHour = 20;
    int32_t maxFrameBytes = 262144;
    int32_t messagesPerSecond = 50;
    int32_t silenceSec = 30;
    int32_t appConnectSec = 10;
    int32_t loginWaitMin = 30;
    int32_t isTestAd = 1;
    int32_t adSrcFlag = -1;
    int32_t isAllowConfig = 1;
    // Malformed messages in a row after which a connection is closed.
    int32_t malformedInRow = 3;
    // Uses per Thai day of a DailyReset skill.
    int32_t dailySkillUses = 5;
    // Leeway on a skill's cooldown, in seconds (client and server clocks).
    int32_t skillCooldownLeewaySec = 2;

    // Friends and the lobby.
    int32_t maxFriends = 50;  // friends plus pending requests; also blocks
    int32_t channels = 3;
    // The quick match's computer opponent (the embedded set-up turns it on).
    int32_t computerOpponents = 0;
    int32_t computerAfterSec = 20;
    int32_t roomListMax = 200;
    int32_t maxViewers = 50;
    int32_t playRequestSec = 30;
    int32_t inviteSec = 60;
    // The addresses ROOM_READY_JOIN names for the in-process host ("" for
    // IPv4: the master's bind address).
    std::string hostIpv4;
    std::string hostIpv6;
    // The key a host in another process presents (HOST_HS_CONNECT); "" lets
    // none in. Not read from the settings' JSON: the servers pass the data
    // folder's "host.key". Compared in constant time, never logged.
    std::string hostKey;

    // The defaults overridden by the members `node` has.
    static MasterSettings FromJson(const JsonNode& node);
};
