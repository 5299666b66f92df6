#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The host listener of thaichess-server, kept behind a narrow header so that
// the runtime does not see the host's records. Clients' reports go to
// `store`; every report also goes to the report file as a JSON line.
struct HostListenerConfig {
    std::string bind = "127.0.0.1";
    int port = 7531;
    std::filesystem::path roomsFile;   // "" = none
    std::filesystem::path reportFile;  // "" = none
    std::filesystem::path refusedWordsFile;
    int computerLevel = 1;
    // kind ("HostPLAY_ERROR", ...), where (room, match, account), JSON text.
    std::function<void(const std::string& kind, const std::string& where, const std::string& text)> store;
};

class HostListener {
public:
    virtual ~HostListener() = default;
    virtual int Port() const = 0;
    virtual void Stop() = 0;

    // Binds, seeds the rooms file's rooms and starts; throws
    // std::runtime_error with a one-line reason (a malformed rooms file names
    // the file and the member).
    static std::unique_ptr<HostListener> Open(const HostListenerConfig& config);
};
