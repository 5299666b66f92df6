#pragma once

#include <string>
#include <string_view>

namespace platform {

// Operating-system services of the Linux desktop, for desktop backends.
class DesktopServices {
public:
    static constexpr const char* kApplicationFolder = "ThaiChess";

    // The application's persistent-data directory: $XDG_DATA_HOME/ThaiChess,
    // or ~/.local/share/ThaiChess when XDG_DATA_HOME is unset, empty or not
    // absolute; created when missing. Empty when there is no home either.
    static std::string GetXdgDataDirectory(std::string_view applicationFolder = kApplicationFolder);
    // The same from given variable values (nullptr: unset), without touching
    // the file system.
    static std::string ComposeXdgDataDirectory(const char* xdgDataHome, const char* home,
                                               std::string_view applicationFolder);

    // Only web and mail addresses are handed to the system: "http://",
    // "https://" or "mailto:" followed by at least one character, without
    // control characters or spaces.
    static bool IsOpenableUrl(std::string_view url);
    // Opens an openable address with xdg-open, passed as one argument (no
    // shell). False when refused or when xdg-open could not be started.
    static bool OpenUrl(const std::string& url);
};

}  // namespace platform
