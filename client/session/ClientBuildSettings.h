#pragma once

#include <cstdint>

// Settings of the build: where the client looks for its servers when no
// configuration file says otherwise, the text every connection presents, and
// the pages it opens. The packaged values point at loopback, where the
// reference servers run (or are started by the client itself).
struct ClientBuildSettings {
    static constexpr const char* kClientVersion = "1.1.10";
    static constexpr const char* kDefaultWebUrl = "http://127.0.0.1:7580";
    static constexpr const char* kDefaultMasterIp = "127.0.0.1";
    static constexpr const char* kDefaultMasterIpv6 = "::1";
    // The master port assumed until the server information names one; the
    // client counts any other port as a beta build.
    static constexpr int32_t kDefaultMasterPort = 7530;
    // A protocol guard the servers expect from this client, not a secret.
    static constexpr const char* kConnectStr = "thaichess-1";
    static constexpr const char* kSocialPageUrl = "https://www.facebook.com/thaichessgame";
    static constexpr const char* kAndroidStoreWebUrl =
        "https://play.google.com/store/apps/details?id=com.teskvorn.thaichess";
    static constexpr const char* kAndroidStoreAppUrl = "market://details?id=com.teskvorn.thaichess";
    static constexpr const char* kIosStoreUrl = "https://apps.apple.com/app/id0000000000";
};
