#pragma once

#include <cstdint>

namespace platform {

class ISystemBackend;

// Time as the frame loop sees it, updated once at the start of every frame.
// Game time runs at the time scale and never advances by more than
// GetMaximumDeltaTime() in one frame; real time is the backend's clock.
class GameTime {
public:
    explicit GameTime(const ISystemBackend& system);

    float GetDeltaTime() const { return _deltaTime; }
    float GetUnscaledDeltaTime() const { return _unscaledDeltaTime; }
    // Game seconds since start-up, as of the current frame.
    double GetTime() const { return _time; }
    double GetUnscaledTime() const { return _unscaledTime; }
    // Real seconds since start-up, read now (it moves within a frame too).
    double GetRealtimeSinceStartup() const;
    // Frames begun so far; the first frame is 1.
    int64_t GetFrameCount() const { return _frameCount; }

    float GetTimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    static constexpr float GetMaximumDeltaTime() { return 1.0f / 3.0f; }

private:
    friend class Engine;

    void BeginFrame();

    const ISystemBackend* _system;
    double _startRealtime;
    double _lastRealtime;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    int64_t _frameCount = 0;
    float _timeScale = 1.0f;
};

}  // namespace platform
