#pragma once

#include <string>

#include "platform/engine/object/EngineEvent.h"
#include "platform/ui/control/Selectable.h"

namespace platform {

class RectTransform;

// A value between a minimum and a maximum, set by pressing or dragging
// along the slider from left to right. The fill rectangle grows from the
// left edge to the value and the handle sits at the value.
class Slider : public Selectable, public IDragHandler {
public:
    float GetMinValue() const { return _minValue; }
    void SetMinValue(float value);
    float GetMaxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    bool GetWholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);

    float GetValue() const { return _value; }
    // Clamps (and rounds with whole numbers) and raises OnValueChanged when
    // the value changed.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value as a fraction from the minimum (0) to the maximum (1).
    float GetNormalizedValue() const;
    void SetNormalizedValue(float fraction);

    RectTransform* GetFillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* GetHandleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* rect);

    EngineEvent<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    // Selectable's properties and "minValue", "maxValue", "wholeNumbers",
    // "value", "fillRect" (default "Fill Area/Fill"), "handleRect" (default
    // "Handle Slide Area/Handle").
    void ApplyProperties(const JsonNode& properties) override;
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    void Set(float value, bool notify);
    float Normalize(float value) const;
    void UpdateVisuals();
    void UpdateFromPointer(const Vector2& screenPoint);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    ObjectRef<RectTransform> _fillRect;
    ObjectRef<RectTransform> _handleRect;
    static constexpr const char* kDefaultFillPath = "Fill Area/Fill";
    static constexpr const char* kDefaultHandlePath = "Handle Slide Area/Handle";
    std::string _fillPath = kDefaultFillPath;
    std::string _handlePath = kDefaultHandlePath;
    EngineEvent<float> _onValueChanged;
};

}  // namespace platform
