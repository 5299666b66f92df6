/*
 * Builds the master's settings from a JSON object. It starts from the struct's defaults and lets
 * each key that is present replace its member, so a partial object is enough.
 */
#include "server/master/MasterSettings.h"

MasterSettings MasterSettings::FromJson(const JsonNode& node) {
    MasterSettings s;
    // Anything but an object, such as a missing section, yields the plain defaults rather than an
    // error.
    if (!node.is_object()) return s;
    s.connectStr = TeskJson::GetString(node, "connectStr", s.connectStr);
    // The member's present value is passed as the fallback, so an absent key leaves the default
    // standing: without "silenceSec" the value stays 30. A new integer setting needs its own
    // readInt line below, or the JSON cannot change it.
    auto readInt = [&](const char* key, int32_t& value) { value = TeskJson::GetInt(node, key, value); };
    readInt("matchCoinsPerDay", s.matchCoinsPerDay);
    readInt("reportsPerHour", s.reportsPerHour);
    readInt("playErrorsPerHour", s.playErrorsPerHour);
    readInt("maxFrameBytes", s.maxFrameBytes);
    readInt("messagesPerSecond", s.messagesPerSecond);
    readInt("silenceSec", s.silenceSec);
    readInt("appConnectSec", s.appConnectSec);
    readInt("loginWaitMin", s.loginWaitMin);
    readInt("isTestAd", s.isTestAd);
    readInt("adSrcFlag", s.adSrcFlag);
    readInt("isAllowConfig", s.isAllowConfig);
    readInt("malformedInRow", s.malformedInRow);
    readInt("dailySkillUses", s.dailySkillUses);
    readInt("skillCooldownLeewaySec", s.skillCooldownLeewaySec);
    readInt("maxFriends", s.maxFriends);
    readInt("channels", s.channels);
    readInt("computerOpponents", s.computerOpponents);
    readInt("computerAfterSec", s.computerAfterSec);
    readInt("roomListMax", s.roomListMax);
    readInt("maxViewers", s.maxViewers);
    readInt("playRequestSec", s.playRequestSec);
    readInt("inviteSec", s.inviteSec);
    s.hostIpv4 = TeskJson::GetString(node, "hostIpv4", s.hostIpv4);
    s.hostIpv6 = TeskJson::GetString(node, "hostIpv6", s.hostIpv6);
    return s;
}
