#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Engine;
class Text;
}  // namespace platform

// A frame-rate counter in the bottom-left corner: the frames counted in each
// second of real time, shown as "{0} FPS".
class TeskFpsCounter : public platform::Component {
public:
    static constexpr float _fpsMeasurePeriod = 1.0f;
    static constexpr const char* display = "{0} FPS";

    // A screen-overlay canvas "FpsCanvas" (scaled from 1024 x 576, expand)
    // holding the text "FpsCounter": anchored at the bottom-left corner,
    // 100 x 30, the default font at size 20, black with a white outline.
    static TeskFpsCounter& Create(platform::Engine& engine);

    int32_t GetCurrentFps() const { return _curFps; }

protected:
    void Awake() override;
    void Update() override;

private:
    int32_t _fpsAccumulator = 0;
    double _fpsNextPeriod = 0.0;
    int32_t _curFps = 0;
    platform::ObjectRef<platform::Text> _text;
};
