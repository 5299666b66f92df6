/*
 * Keeps a value inside a range and shows it by moving the horizontal anchors of a fill and a
 * handle rectangle. Changes from code, pointer input and loaded properties go through Set, which
 * limits the value, stops when nothing changed, then moves the rectangles and raises the event if
 * asked to. Pointer positions first become a fraction of an area's width. Loaded properties store
 * the paths of the two rectangles; Awake turns them into references and places both.
 */
#include "platform/ui/control/Slider.h"

#include "platform/engine/object/CloneMap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/UiRefs.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

void Slider::SetMinValue(float value) {
    _minValue = value;
    // Brings the value into the new range. Set returns early when the value already fits, yet its
    // fraction still changes: 5 in 0 to 10 is 0.5, in 4 to 10 about 0.17. Hence the UpdateVisuals
    // call that follows.
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

float Slider::Normalize(float value) const {
    // A range of zero length would divide by zero. A reversed range works: 2 between 10 and 0
    // gives -8 / -10 = 0.8.
    if (_maxValue == _minValue) return 0.0f;
    return std::clamp((value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

float Slider::GetNormalizedValue() const {
    return Normalize(_value);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Set(float value, bool notify) {
    // std::clamp needs its lower bound first, so the ends are sorted for a reversed range.
    const float low = std::min(_minValue, _maxValue);
    const float high = std::max(_minValue, _maxValue);
    float clamped = std::clamp(value, low, high);
    if (_wholeNumbers) clamped = std::round(clamped);
    if (clamped == _value) return;
    _value = clamped;
    UpdateVisuals();
    if (notify) _onValueChanged.Invoke(_value);
}

void Slider::SetFillRect(RectTransform* rect) {
    _fillRect = rect;
    // Without this, Awake would look up the path and replace the rectangle given here.
    _fillPath.clear();
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    _handleRect = rect;
    _handlePath.clear();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float fraction = GetNormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        fill->SetAnchorMin({0.0f, fill->GetAnchorMin().y});
        fill->SetAnchorMax({fraction, fill->GetAnchorMax().y});
    }
    if (RectTransform* handle = _handleRect.Get()) {
        handle->SetAnchorMin({fraction, handle->GetAnchorMin().y});
        handle->SetAnchorMax({fraction, handle->GetAnchorMax().y});
    }
}

void Slider::UpdateFromPointer(const Vector2& screenPoint) {
    // The area the value runs along: the handle's (or the fill's) parent.
    const RectTransform* area = nullptr;
    if (const RectTransform* handle = _handleRect.Get()) area = handle->GetParentRect();
    if (!area) {
        if (const RectTransform* fill = _fillRect.Get()) area = fill->GetParentRect();
    }
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect rect = area->GetScreenRect();
    if (rect.width <= 0) return;
    // With an area that starts at x = 100 and is 200 wide, a pointer at 150 gives 0.25. Positions
    // beyond the ends are clamped in SetNormalizedValue.
    SetNormalizedValue((screenPoint.x - rect.x) / rect.width);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractableNow()) UpdateFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractableNow()) UpdateFromPointer(eventData.position);
}

void Slider::Awake() {
    Selectable::Awake();
    if (!_fillPath.empty())
        _fillRect = UiRefs::ResolveAuthored<RectTransform>(GetGameObject(), _fillPath, kDefaultFillPath);
    if (!_handlePath.empty())
        _handleRect =
            UiRefs::ResolveAuthored<RectTransform>(GetGameObject(), _handlePath, kDefaultHandlePath);
    UpdateVisuals();
}

void Slider::ApplyProperties(const JsonNode& properties) {
    Selectable::ApplyProperties(properties);
    _minValue = TemplateProps::GetFloat(properties, "minValue", _minValue);
    _maxValue = TemplateProps::GetFloat(properties, "maxValue", _maxValue);
    _wholeNumbers = TemplateProps::GetBool(properties, "wholeNumbers", _wholeNumbers);
    _fillPath = TemplateProps::GetString(properties, "fillRect", _fillPath);
    _handlePath = TemplateProps::GetString(properties, "handleRect", _handlePath);
    // Comes last so that the value is limited by the range and rounding just read.
    SetValueWithoutNotify(TemplateProps::GetFloat(properties, "value", _value));
}

void Slider::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(_fillRect);
    map.Remap(_handleRect);
}

}  // namespace platform
