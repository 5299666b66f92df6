/*
 * Turns a screen size into the number of screen pixels per canvas unit, from settings that
 * templates can override. Canvas::GetScaleFactor calls it with the current screen, and all of
 * RectTransform's pixel conversions rest on the result.
 */
#include "platform/ui/rect/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/UiProps.h"

namespace platform {

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    float factor = _constantScaleFactor;
    // A zero or negative reference or screen size skips the ratios and leaves the constant factor
    // in place; it would otherwise divide by zero or feed log2 a value outside its range.
    if (_scaleMode == CanvasScaleMode::ScaleWithScreenSize && _referenceResolution.x > 0 &&
        _referenceResolution.y > 0 && screenWidth > 0 && screenHeight > 0) {
        const float widthRatio = screenWidth / _referenceResolution.x;
        const float heightRatio = screenHeight / _referenceResolution.y;
        switch (_matchMode) {
            case ScreenMatchMode::Expand:
                factor = std::min(widthRatio, heightRatio);
                break;
            case ScreenMatchMode::Shrink:
                factor = std::max(widthRatio, heightRatio);
                break;
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blend in log space so that doubling and halving weigh the same.
                const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
                const float logWidth = std::log2(widthRatio);
                const float logHeight = std::log2(heightRatio);
                // With the 800x600 reference, a 1600x300 screen has ratios 2 and 0.5, logs 1 and
                // -1. A match of 0.5 gives exp2(0) = 1, while a plain average would give 1.25.
                factor = std::exp2(logWidth + (logHeight - logWidth) * match);
                break;
            }
        }
    }
    // A constant factor of 0 or below becomes 1, because Canvas::GetCanvasSize divides by the
    // result.
    return factor > 0 ? factor : 1.0f;
}

void CanvasScaler::ApplyProperties(const JsonNode& properties) {
    _scaleMode = GetEnumProp(properties, "uiScaleMode",
                             {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                              {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}},
                             _scaleMode);
    _referenceResolution = TemplateProps::GetVector2(properties, "referenceResolution", _referenceResolution);
    _matchMode = GetEnumProp(properties, "screenMatchMode",
                             {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                              {"Expand", ScreenMatchMode::Expand},
                              {"Shrink", ScreenMatchMode::Shrink}},
                             _matchMode);
    _matchWidthOrHeight = TemplateProps::GetFloat(properties, "matchWidthOrHeight", _matchWidthOrHeight);
    _referencePixelsPerUnit =
        TemplateProps::GetFloat(properties, "referencePixelsPerUnit", _referencePixelsPerUnit);
    _constantScaleFactor = TemplateProps::GetFloat(properties, "scaleFactor", _constantScaleFactor);
}

}  // namespace platform
