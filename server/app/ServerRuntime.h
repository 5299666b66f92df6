#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

class TeskClock;

// What one start of the servers needs. Port 0 = OS-assigned.
struct ServerConfig {
    std::filesystem::path dataDir;
    std::string bind = "127.0.0.1";
    int webPort = 7580;
    int adminPort = 7581;
    int idpPort = 7582;
    int masterPort = 7530;
    int hostPort = 7531;
    std::filesystem::path portsFile;  // "" = none
    // Development and tests: only the host listener, no master attached.
    bool hostOnly = false;
    // The master (and web) without a host in this process: a host process
    // links to the master with the host key.
    bool noHost = false;
    // With hostOnly: a master in another process to link to (port 0: none),
    // and the file with the key to present ("" = "<dataDir>/host.key").
    std::string masterAddress = "127.0.0.1";
    int linkMasterPort = 0;
    std::filesystem::path hostKeyFile;
    std::filesystem::path roomsFile;     // "" = no seeded rooms
    std::filesystem::path reportFile;    // "" = none; the host's reports as JSON lines
    std::filesystem::path settingsFile;  // "" = "<dataDir>/settings.json" when present
    std::filesystem::path contentDir;    // "" = the master's packaged content
    bool testHooks = false;
    bool idpSim = false;
    // Development and scripted tests only: every captcha shows this code
    // (letters and digits of the captcha alphabet, 1 to 16 of them), so a
    // script that cannot read the picture can still sign up. "" = off; the
    // servers log a warning while it is on.
    std::string testCaptcha;
    // The quick match's computer opponent after the wait (the embedded
    // one-machine set-up); otherwise the settings' "computerOpponents".
    bool computerOpponents = false;
    bool allowPlainHttp = false;
    bool echoLog = false;              // also write Info lines to stderr
    const TeskClock* clock = nullptr;  // nullptr = the system clock
};

// The ports actually bound; 0 for a listener that is not open.
struct BoundPorts {
    int web = 0;
    int master = 0;
    int host = 0;
    int admin = 0;
    int idp = 0;
};

// A start that failed; what() is a one-line reason.
class ServerStartError : public std::runtime_error {
public:
    explicit ServerStartError(const std::string& what) : std::runtime_error(what) {}
};

// Running servers; destroying the handle stops them.
class ServerHandle {
public:
    virtual ~ServerHandle() = default;
    virtual BoundPorts Ports() const = 0;
    // The port the server information reports as the master's.
    virtual int ReportedMasterPort() const = 0;
    virtual const std::filesystem::path& DataDir() const = 0;
    // Stops every listener and waits for their threads; safe to call twice.
    virtual void Stop() = 0;
};

// Opens the data directory and storage, binds every listener (all or
// nothing), starts them and writes the ports file. Throws ServerStartError.
std::unique_ptr<ServerHandle> StartServers(const ServerConfig& config);

// The key a host in another process presents to the master: the data
// directory's "host.key" (mode 0600), made at the first start.
std::string ReadHostKey(const std::filesystem::path& dataDir);

// The default data directory: $XDG_DATA_HOME (or ~/.local/share) +
// "thaichess-server".
std::filesystem::path DefaultServerDataDir();
