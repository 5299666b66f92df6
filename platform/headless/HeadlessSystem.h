#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

// A manual clock, settable identity and directories, and recorded calls to
// the operating system and the native bridges.
class HeadlessSystem : public ISystemBackend {
public:
    struct NativeCall {
        std::string target;  // "android" or "ios"
        std::string name;
        std::vector<std::string> args;
        bool operator==(const NativeCall&) const = default;
    };

    RuntimePlatform GetPlatform() const override { return _platform; }
    void SetPlatform(RuntimePlatform platform) { _platform = platform; }
    std::string GetPersistentDataPath() const override { return _persistentDataPath; }
    void SetPersistentDataPath(std::string path) { _persistentDataPath = std::move(path); }
    std::string GetDataPath() const override { return _dataPath; }
    void SetDataPath(std::string path) { _dataPath = std::move(path); }
    std::string GetResourcesPath() const override { return _resourcesPath; }
    void SetResourcesPath(std::string path) { _resourcesPath = std::move(path); }
    std::string GetDeviceUniqueIdentifier() const override { return _deviceId; }
    void SetDeviceUniqueIdentifier(std::string id) { _deviceId = std::move(id); }

    double GetRealtime() const override { return _now; }
    // Moves the clock forward (a test's way of letting time pass).
    void AdvanceTime(double seconds) {
        if (seconds > 0.0) _now += seconds;
    }
    void SleepUntil(double realtime) override {
        if (realtime > _now) _now = realtime;
    }

    // Records the address; false for an empty one.
    bool OpenUrl(const std::string& url) override;
    const std::vector<std::string>& GetOpenedUrls() const { return _openedUrls; }

    // The activity handle is null until a test sets one.
    TeskHandle GetAndroidActivity() override { return _activity; }
    void SetAndroidActivity(TeskHandle activity) { _activity = std::move(activity); }
    void CallAndroidActivity(const std::string& method, const std::vector<std::string>& args) override;
    std::optional<int> ReadSystemSetting(const std::string& name) override;
    void SetSystemSetting(const std::string& name, int value) { _settings[name] = value; }
    void CallIos(const std::string& function, const std::vector<std::string>& args) override;
    const std::vector<NativeCall>& GetNativeCalls() const { return _nativeCalls; }

private:
    RuntimePlatform _platform = RuntimePlatform::LinuxPlayer;
    std::string _persistentDataPath;
    std::string _dataPath;
    std::string _resourcesPath;
    std::string _deviceId = "headless-device";
    double _now = 0.0;
    std::vector<std::string> _openedUrls;
    TeskHandle _activity;
    std::map<std::string, int> _settings;
    std::vector<NativeCall> _nativeCalls;
};

}  // namespace platform
