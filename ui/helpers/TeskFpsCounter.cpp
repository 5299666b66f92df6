/*
 * Builds a small overlay and shows in it how many frames ran per measuring period. Create
 * assembles the canvas, the text and the counter; Awake sets the first deadline, and Update counts
 * frames until it passes.
 */
#include "ui/helpers/TeskFpsCounter.h"

#include "framework/lang/TeskText.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/graphic/Outline.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/CanvasScaler.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

TeskFpsCounter& TeskFpsCounter::Create(Engine& engine) {
    GameObject& canvasObject = engine.CreateObject("FpsCanvas");
    EnsureRectTransform(canvasObject);
    canvasObject.AddComponent<Canvas>();
    CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1024, 576});
    scaler.SetScreenMatchMode(ScreenMatchMode::Expand);
    scaler.SetReferencePixelsPerUnit(100);

    GameObject& counterObject = engine.CreateObject("FpsCounter", &canvasObject);
    RectTransform& rect = EnsureRectTransform(counterObject);
    // With both anchors and the pivot at (0, 0), the size delta is the real size and the box's
    // lower-left corner sits on the canvas corner.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({100, 30});
    rect.SetAnchoredPosition({0, 0});
    Text& text = counterObject.AddComponent<Text>();
    text.SetFontSize(20);
    text.SetColor(Color::Black());
    // Keeps the label from catching pointer input meant for controls under it.
    text.SetRaycastTarget(false);
    counterObject.AddComponent<Outline>().SetEffectColor(Color::White());
    // Added after the Text, because Awake looks that component up.
    return counterObject.AddComponent<TeskFpsCounter>();
}

void TeskFpsCounter::Awake() {
    _text = GetComponent<Text>();
    _fpsNextPeriod = GetEngine().GetTime().GetRealtimeSinceStartup() + _fpsMeasurePeriod;
}

void TeskFpsCounter::Update() {
    ++_fpsAccumulator;
    const double now = GetEngine().GetTime().GetRealtimeSinceStartup();
    // The frame that passes the deadline has already been counted in the closing period.
    if (now <= _fpsNextPeriod) return;
    _curFps = static_cast<int32_t>(static_cast<float>(_fpsAccumulator) / _fpsMeasurePeriod);
    _fpsAccumulator = 0;
    // Advancing from the old deadline keeps lateness from adding up: a deadline of 5.0 noticed at
    // 5.02 is followed by 6.0, not 6.02.
    _fpsNextPeriod += _fpsMeasurePeriod;
    if (Text* text = _text.Get()) text->SetText(TeskText::Format(display, _curFps));
}
