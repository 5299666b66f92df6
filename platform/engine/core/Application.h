#pragma once

#include <string>

#include "framework/app/TeskAppEnvironment.h"
#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

// Identity of the running application and the services it asks of the
// operating system.
class Application : public TeskAppEnvironment {
public:
    explicit Application(ISystemBackend& system) : _system(&system) {}

    RuntimePlatform GetPlatform() const override { return _system->GetPlatform(); }
    bool IsMobilePlatform() const {
        return GetPlatform() == RuntimePlatform::Android || GetPlatform() == RuntimePlatform::IPhonePlayer;
    }
    std::string GetPersistentDataPath() const override { return _system->GetPersistentDataPath(); }
    std::string GetDataPath() const override { return _system->GetDataPath(); }
    std::string GetDeviceUniqueIdentifier() const { return _system->GetDeviceUniqueIdentifier(); }

    // Frames per second the loop aims at when vertical sync is off; -1 is
    // the platform default (as fast as possible on the desktop, 30 on phones).
    int GetTargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int frameRate) { _targetFrameRate = frameRate; }
    // The frame rate the loop really aims at when vertical sync is off; 0 for
    // no limit.
    int GetEffectiveFrameRate() const;

    // Ends the application after the current frame.
    void Quit() { _quitRequested = true; }
    bool IsQuitRequested() const { return _quitRequested; }
    bool OpenUrl(const std::string& url) { return _system->OpenUrl(url); }

    bool IsPaused() const { return _paused; }

private:
    friend class Engine;

    ISystemBackend* _system;
    int _targetFrameRate = -1;
    bool _quitRequested = false;
    bool _paused = false;
};

}  // namespace platform
