/*
 * Stretches a coloured image over a canvas and fades it out frame by frame. Create assembles the
 * object and passes the settings to Init, which restarts the clock. Update then lowers the alpha
 * and, once the duration has passed, destroys the object and calls the finish action.
 */
#include "ui/popup/TeskScreenClrFade.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

TeskScreenClrFade& TeskScreenClrFade::Create(GameObject& canvas, const Color& color, float duration,
                                             std::function<void()> finCb) {
    GameObject& object = canvas.GetEngine().CreateObject(kObjectName, &canvas);
    EnsureRectTransform(object).Stretch();
    // Must come before Init, which looks the image up on this same object.
    object.AddComponent<Image>();
    TeskScreenClrFade& fade = object.AddComponent<TeskScreenClrFade>();
    fade.Init(color, duration, std::move(finCb));
    return fade;
}

void TeskScreenClrFade::Init(const Color& color, float duration, std::function<void()> finCb) {
    _img = GetComponent<Image>();
    if (Image* img = _img.Get()) img->SetColor(color);
    _duration = duration;
    _finCb = std::move(finCb);
    _startAlpha = color.a;
    _time = 0.0f;
    _finished = false;
}

void TeskScreenClrFade::Update() {
    if (_finished || _duration <= 0.0f) return;
    _time += GetEngine().GetTime().GetDeltaTime();
    const float progress = _time / _duration;
    if (progress >= 1.0f) {
        // Set before the callback so that a further Update cannot finish the fade twice.
        _finished = true;
        GetGameObject().Destroy();
        if (_finCb) _finCb();
        return;
    }
    // With a start alpha of 0.8 and a quarter of the duration gone: 0.8 - 0.8 × 0.25 = 0.6.
    if (Image* img = _img.Get()) img->SetAlpha(_startAlpha + (0.0f - _startAlpha) * progress);
}
