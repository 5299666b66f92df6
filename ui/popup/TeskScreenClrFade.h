#pragma once

#include <functional>

#include "platform/engine/math/Color.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

// A full-screen colour that fades out: its alpha falls linearly from the
// colour's alpha to 0 over the duration, then the finish action runs once
// and the fade removes itself. A duration of 0 (or less) never fades.
class TeskScreenClrFade : public platform::Component {
public:
    static constexpr const char* kObjectName = "ScreenClrFade";

    // The object "ScreenClrFade" over the whole of `canvas`.
    static TeskScreenClrFade& Create(platform::GameObject& canvas, const platform::Color& color,
                                     float duration, std::function<void()> finCb);
    void Init(const platform::Color& color, float duration, std::function<void()> finCb);

    float GetElapsed() const { return _time; }
    platform::Image* GetImage() const { return _img.Get(); }

protected:
    void Update() override;

private:
    platform::ObjectRef<platform::Image> _img;
    float _duration = 0.0f;
    std::function<void()> _finCb;
    float _startAlpha = 1.0f;
    float _time = 0.0f;
    bool _finished = false;
};
