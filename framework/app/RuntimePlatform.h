/*
 * Lists the platforms the application tells apart and gives each a fixed name, usable in constant
 * expressions.
 */
#pragma once

#include <string_view>

// The kind of device and build the application runs as.
enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    WindowsEditor,
    Android,
    IPhonePlayer,
};

constexpr std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor:
            return "WindowsEditor";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
    }
    // Only a value cast from outside the list gets here, since the switch has a case for each
    // enumerator.
    return "Unknown";
}
