#pragma once

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"

namespace platform {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How a screen of another shape than the reference resolution is met:
// Expand keeps the whole reference area visible (the smaller of the two
// ratios), Shrink fills the screen with it (the larger), MatchWidthOrHeight
// blends the two ratios by matchWidthOrHeight (0 width, 1 height).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Decides the scale factor of the root canvas on the same object.
class CanvasScaler : public Component {
public:
    CanvasScaleMode GetScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    const Vector2& GetReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vector2& resolution) { _referenceResolution = resolution; }
    ScreenMatchMode GetScreenMatchMode() const { return _matchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _matchMode = mode; }
    float GetMatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = match; }
    float GetReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float pixels) { _referencePixelsPerUnit = pixels; }
    // The factor of ConstantPixelSize.
    float GetConstantScaleFactor() const { return _constantScaleFactor; }
    void SetConstantScaleFactor(float factor) { _constantScaleFactor = factor; }

    // Screen pixels per canvas unit on a screen of this size (always above 0).
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

    // "uiScaleMode": "ConstantPixelSize" | "ScaleWithScreenSize",
    // "referenceResolution": [w, h], "screenMatchMode": "MatchWidthOrHeight" |
    // "Expand" | "Shrink", "matchWidthOrHeight", "referencePixelsPerUnit",
    // "scaleFactor".
    void ApplyProperties(const JsonNode& properties) override;

private:
    CanvasScaleMode _scaleMode = CanvasScaleMode::ConstantPixelSize;
    Vector2 _referenceResolution{800, 600};
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    float _referencePixelsPerUnit = 100.0f;
    float _constantScaleFactor = 1.0f;
};

}  // namespace platform
