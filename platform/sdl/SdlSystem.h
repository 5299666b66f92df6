#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/sdl/SdlOptions.h"

namespace platform {

// Directories, clock, identity and the browser on a desktop.
class SdlSystem : public ISystemBackend {
public:
    explicit SdlSystem(const SdlOptions& options);

    RuntimePlatform GetPlatform() const override { return _platform; }
    std::string GetPersistentDataPath() const override { return _persistentDataPath; }
    std::string GetDataPath() const override { return _dataPath; }
    std::string GetResourcesPath() const override { return _resourcesPath; }
    // A digest of the machine's id and the application's name, so that the
    // id the servers see tells nothing about the machine; a random id kept in
    // the persistent directory where the machine has none.
    std::string GetDeviceUniqueIdentifier() const override { return _deviceId; }

    double GetRealtime() const override;
    void SleepUntil(double realtime) override;
    bool OpenUrl(const std::string& url) override;

    // The phone bridges do nothing on the desktop.
    TeskHandle GetAndroidActivity() override { return {}; }
    void CallAndroidActivity(const std::string&, const std::vector<std::string>&) override {}
    std::optional<int> ReadSystemSetting(const std::string&) override { return std::nullopt; }
    void CallIos(const std::string&, const std::vector<std::string>&) override {}

    // $XDG_DATA_HOME/thaichess, or ~/.local/share/thaichess.
    static std::string DefaultPersistentDataPath();

private:
    std::string MakeDeviceId() const;

    RuntimePlatform _platform;
    std::string _persistentDataPath;
    std::string _dataPath;
    std::string _resourcesPath;
    std::string _deviceId;
    uint64_t _counterStart;
    double _counterFrequency;
};

}  // namespace platform
