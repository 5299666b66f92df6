/*
 * Finds the per-user data directory and opens addresses on a Linux desktop. Path composition and
 * the address check are pure functions, and the methods that touch the system, GetXdgDataDirectory
 * and OpenUrl, call them first and act only on an accepted result.
 */
#include "platform/engine/core/DesktopServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace platform {

std::string DesktopServices::ComposeXdgDataDirectory(const char* xdgDataHome, const char* home,
                                                     std::string_view applicationFolder) {
    std::string base;
    // A relative value is treated like an unset one, so the result never depends on the working
    // directory.
    if (xdgDataHome && xdgDataHome[0] == '/') {
        base = xdgDataHome;
    } else if (home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return "";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so "/data//" and "App" give "/data/App".
    return base + "/" + std::string(applicationFolder);
}

std::string DesktopServices::GetXdgDataDirectory(std::string_view applicationFolder) {
    std::string dir =
        ComposeXdgDataDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), applicationFolder);
    if (!dir.empty()) {
        // The error code overload keeps a failed creation from throwing; the path is returned
        // either way.
        std::error_code error;
        std::filesystem::create_directories(dir, error);
    }
    return dir;
}

bool DesktopServices::IsOpenableUrl(std::string_view url) {
    size_t prefix = 0;
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (url.substr(0, scheme.size()) == scheme) prefix = scheme.size();
    }
    if (prefix == 0 || url.size() <= prefix) return false;
    for (unsigned char c : url) {
        // Bytes from 0x80 up pass, so UTF-8 text is accepted.
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool DesktopServices::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open returns once the browser has been asked; reap it so it does
    // not linger as a zombie.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
