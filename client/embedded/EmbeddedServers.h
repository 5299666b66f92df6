#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Starts the reference servers inside the client, for the case where the
// configured web and master addresses are loopback and nothing answers
// there. Implemented over the server library by the program that links it.
class IEmbeddedServers {
public:
    struct StartRequest {
        // The data folder (the client's data directory + "server/").
        std::string dataDir;
        // The web port (taken from the configured web address).
        int32_t webPort = 0;
        // The master port wanted (0: OS-assigned).
        int32_t masterPort = 0;
        // Scripted tests: the code every captcha shows ("" = real captchas).
        std::string testCaptcha;
    };
    struct Started {
        int32_t webPort = 0;
        int32_t masterPort = 0;
        // Address of the identity-provider simulator, "" when none.
        std::string idpUrl;
    };

    virtual ~IEmbeddedServers() = default;
    // Starts them; none (with the reason logged) when they could not start.
    virtual std::optional<Started> Start(const StartRequest& request) = 0;
    virtual bool IsRunning() const = 0;
    virtual void Stop() = 0;
};

// Reading of configured addresses.
class LoopbackAddress {
public:
    // "127.x.x.x", "::1", "[::1]" and "localhost".
    static bool IsLoopbackHost(const std::string& host);
    // The host and port of an "http://host:port/..." address; port 80 or 443
    // when none is written; none when the text is no such address.
    struct Parsed {
        std::string scheme;
        std::string host;
        int32_t port = 0;
    };
    static std::optional<Parsed> ParseUrl(const std::string& url);
    // Whether a TCP port on the loopback address is free to bind.
    static bool IsPortFree(const std::string& host, int32_t port);
};
