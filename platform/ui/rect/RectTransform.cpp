/*
 * Computes UI rectangles on demand by recursing up to the root canvas and laying out each level
 * inside the one above. GetCanvasRect is the centre: local position, pixel rectangle and size
 * setting all start from it. The setters store just anchors, pivot, size delta and anchored
 * position, so a parent's change reaches its children with no update step, at the cost of a walk
 * up the tree per query.
 */
#include "platform/ui/rect/RectTransform.h"

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/rect/Canvas.h"

namespace platform {

Vector2 RectTransform::GetOffsetMin() const {
    return {_anchoredPosition.x - _sizeDelta.x * _pivot.x, _anchoredPosition.y - _sizeDelta.y * _pivot.y};
}

Vector2 RectTransform::GetOffsetMax() const {
    return {_anchoredPosition.x + _sizeDelta.x * (1.0f - _pivot.x),
            _anchoredPosition.y + _sizeDelta.y * (1.0f - _pivot.y)};
}

// Moves the low corner and keeps the high one. With size 100, pivot 0.5 and position 0 the offsets
// are -50 and 50; setting -30 gives change 20, size 80 and position 10, so the high offset is
// still 10 + 40 = 50.
void RectTransform::SetOffsetMin(const Vector2& offset) {
    const Vector2 change = offset - GetOffsetMin();
    _sizeDelta = _sizeDelta - change;
    _anchoredPosition =
        _anchoredPosition + Vector2(change.x * (1.0f - _pivot.x), change.y * (1.0f - _pivot.y));
}

void RectTransform::SetOffsetMax(const Vector2& offset) {
    const Vector2 change = offset - GetOffsetMax();
    _sizeDelta = _sizeDelta + change;
    _anchoredPosition = _anchoredPosition + Vector2(change.x * _pivot.x, change.y * _pivot.y);
}

void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    _anchoredPosition = {0, 0};
}

// Solves the layout for sizeDelta: between anchors 0 and 1 of a parent 800 wide, a size of 300
// stores -500. The result fits the parent's present size; with spread anchors the rectangle
// changes again when the parent does.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const RectTransform* parent = GetParentRect();
    const Rect parentRect = parent ? parent->GetCanvasRect() : Rect();
    if (axis == RectAxis::Horizontal) {
        _sizeDelta.x = size - parentRect.width * (_anchorMax.x - _anchorMin.x);
    } else {
        _sizeDelta.y = size - parentRect.height * (_anchorMax.y - _anchorMin.y);
    }
}

Rect RectTransform::GetRect() const {
    const Rect canvasRect = GetCanvasRect();
    return {-_pivot.x * canvasRect.width, -_pivot.y * canvasRect.height, canvasRect.width, canvasRect.height};
}

namespace {

Vector2 PivotPoint(const Rect& rect, const Vector2& pivot) {
    return {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
}

}  // namespace

Vector2 RectTransform::GetLocalPosition() const {
    const Vector2 own = PivotPoint(GetCanvasRect(), _pivot);
    const RectTransform* parent = GetParentRect();
    if (!parent) return own;
    return own - PivotPoint(parent->GetCanvasRect(), parent->GetPivot());
}

void RectTransform::SetLocalPosition(const Vector2& position) {
    // The pivot moves one to one with the anchored position, so adding the missing distance is
    // enough.
    _anchoredPosition = _anchoredPosition + (position - GetLocalPosition());
}

// Example on one axis: parent from 0 to 800, anchors 0 and 1, sizeDelta -20, pivot 0.5, position
// 0. The size is 780, the pivot lands at 400 and the low edge at 400 - 390 = 10, a margin of 10 on
// both sides.
Rect RectTransform::ComputeCanvasRect(const Rect& parent) const {
    const Vector2 low(parent.x + parent.width * _anchorMin.x, parent.y + parent.height * _anchorMin.y);
    const Vector2 high(parent.x + parent.width * _anchorMax.x, parent.y + parent.height * _anchorMax.y);
    const Vector2 size(high.x - low.x + _sizeDelta.x, high.y - low.y + _sizeDelta.y);
    const Vector2 pivotPoint(low.x + (high.x - low.x) * _pivot.x + _anchoredPosition.x,
                             low.y + (high.y - low.y) * _pivot.y + _anchoredPosition.y);
    return {pivotPoint.x - size.x * _pivot.x, pivotPoint.y - size.y * _pivot.y, size.x, size.y};
}

Rect RectTransform::GetCanvasRect() const {
    // The recursion ends here for objects under a canvas. A nested canvas is not a root and is
    // laid out like any other rectangle.
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        const Vector2 size = canvas->GetCanvasSize();
        return {0, 0, size.x, size.y};
    }
    const RectTransform* parent = GetParentRect();
    return ComputeCanvasRect(parent ? parent->GetCanvasRect() : Rect());
}

Rect RectTransform::GetScreenRect() const {
    const Rect rect = GetCanvasRect();
    const float scale = GetScaleFactor();
    return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

Canvas* RectTransform::GetRootCanvas() const {
    Canvas* root = nullptr;
    for (GameObject* object = &GetGameObject(); object; object = object->GetParent()) {
        if (Canvas* canvas = object->GetComponent<Canvas>()) root = canvas;
    }
    return root;
}

float RectTransform::GetScaleFactor() const {
    const Canvas* root = GetRootCanvas();
    return root ? root->GetScaleFactor() : 1.0f;
}

// Ancestors without a RectTransform are skipped, so plain grouping objects do not break the
// layout.
RectTransform* RectTransform::GetParentRect() const {
    for (GameObject* object = GetGameObject().GetParent(); object; object = object->GetParent()) {
        if (RectTransform* rect = object->GetComponent<RectTransform>()) return rect;
    }
    return nullptr;
}

void RectTransform::ApplyProperties(const JsonNode& properties) {
    // Stretch goes first because it overwrites anchors, size and position; keys read after it can
    // then refine the result, such as "stretch" with a sizeDelta of [-20, 0].
    if (TemplateProps::GetBool(properties, "stretch", false)) Stretch();
    _anchorMin = TemplateProps::GetVector2(properties, "anchorMin", _anchorMin);
    _anchorMax = TemplateProps::GetVector2(properties, "anchorMax", _anchorMax);
    _pivot = TemplateProps::GetVector2(properties, "pivot", _pivot);
    _sizeDelta = TemplateProps::GetVector2(properties, "sizeDelta", _sizeDelta);
    _anchoredPosition = TemplateProps::GetVector2(properties, "anchoredPosition", _anchoredPosition);
}

RectTransform& EnsureRectTransform(GameObject& object) {
    if (RectTransform* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

}  // namespace platform
