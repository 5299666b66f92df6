/*
 * Supplies the paths, the clock, the device id and URL opening from SDL, the environment and the
 * file system. The constructor settles the paths first, then creates the persistent directory, and
 * only then makes the device id, which may have to be stored there. Times are seconds since
 * construction, and SleepUntil takes its target on that same clock.
 */
#include "platform/sdl/SdlSystem.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "framework/util/TeskHash.h"

namespace platform {

namespace {

RuntimePlatform DetectPlatform() {
    const std::string name = SDL_GetPlatform();
    if (name == "Windows") return RuntimePlatform::WindowsPlayer;
    if (name == "Android") return RuntimePlatform::Android;
    if (name == "iOS") return RuntimePlatform::IPhonePlayer;
    // Other platform names, macOS included, are reported as Linux.
    return RuntimePlatform::LinuxPlayer;
}

std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

}  // namespace

SdlSystem::SdlSystem(const SdlOptions& options)
    : _platform(DetectPlatform()),
      _persistentDataPath(options.persistentDataPath.empty() ? DefaultPersistentDataPath()
                                                             : options.persistentDataPath),
      _dataPath(options.dataPath.empty() ? options.resourcesPath : options.dataPath),
      _resourcesPath(options.resourcesPath),
      _counterStart(SDL_GetPerformanceCounter()),
      _counterFrequency(static_cast<double>(SDL_GetPerformanceFrequency())) {
    std::error_code error;
    // With the error code a failure does not throw, and construction goes on without the
    // directory.
    std::filesystem::create_directories(_persistentDataPath, error);
    _deviceId = MakeDeviceId();
}

std::string SdlSystem::DefaultPersistentDataPath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        // XDG_DATA_HOME comes first; HOME=/home/user gives /home/user/.local/share as the base.
        base = std::filesystem::path(home) / ".local" / "share";
    } else if (char* pref = SDL_GetPrefPath("Tesk", "thaichess")) {
        // SDL's path already ends in the application's own directory, so it is returned without
        // the suffix added below. The string is SDL's to free, hence the copy.
        std::string path = pref;
        SDL_free(pref);
        return path;
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return (base / "thaichess").string();
}

std::string SdlSystem::MakeDeviceId() const {
    // The first file with a non-empty first line decides; a missing file reads as an empty line.
    for (const char* source : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::string machineId = ReadFirstLine(source);
        if (!machineId.empty())
            return TeskHash::ToHex(TeskHash::SHA1ComputeHashFromStr("thaichess:" + machineId));
    }
    const std::filesystem::path kept = std::filesystem::path(_persistentDataPath) / "device-id";
    std::string id = ReadFirstLine(kept);
    // A SHA-1 digest is 20 bytes, or 40 hex digits. A kept line of another length is replaced by a
    // new id.
    if (id.size() == 40) return id;
    std::random_device random;
    TeskHash::Sha1Digest bytes{};
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    id = TeskHash::ToHex(bytes);
    std::ofstream(kept) << id << '\n';
    return id;
}

double SdlSystem::GetRealtime() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - _counterStart) / _counterFrequency;
}

void SdlSystem::SleepUntil(double realtime) {
    // Whole milliseconds: a frame may start up to a millisecond late, which
    // costs less than spinning the processor for precision.
    for (double left = realtime - GetRealtime(); left > 0.0; left = realtime - GetRealtime()) {
        // With 16.7 ms left this sleeps 16 ms, then the loop measures again and sleeps 1 ms for
        // the remainder. The minimum of 1 avoids spinning on zero delays.
        SDL_Delay(left >= 0.001 ? static_cast<Uint32>(left * 1000.0) : 1);
    }
}

bool SdlSystem::OpenUrl(const std::string& url) {
    if (url.empty()) return false;
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace platform
