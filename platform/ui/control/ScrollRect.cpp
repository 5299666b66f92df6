/*
 * Moves a content rectangle within a viewport in answer to drags, the wheel and normalised
 * positions. Each of these works out a wanted anchored position and passes it to MoveContentTo,
 * which holds back axes that do not scroll, adds the correction from ClampOffset and raises the
 * change event. LateUpdate uses the same path to pull content back when its size, the viewport or
 * the settings have changed outside a drag. The content and viewport come from the setters or from
 * paths that Awake resolves.
 */
#include "platform/ui/control/ScrollRect.h"

#include "platform/engine/object/CloneMap.h"

#include <algorithm>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/UiProps.h"
#include "platform/ui/UiRefs.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

void ScrollRect::SetContent(RectTransform* content) {
    _content = content;
    _contentPath.clear();
}

RectTransform* ScrollRect::GetViewport() const {
    // The fallback is looked up on each call and not stored, so a viewport that is set later takes
    // over at once.
    if (RectTransform* viewport = _viewport.Get()) return viewport;
    return GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    _viewport = viewport;
    _viewportPath.clear();
}

// How far the content must move so that it keeps to the movement rules
// along the axes that scroll.
Vector2 ScrollRect::ClampOffset() const {
    // Rectangles are compared in canvas space, with y growing upwards. For a view from 0 to 100
    // and content 200 wide, content at x 30 leaves a gap on the left and gets -30, while content
    // at x -150 ends at 50 and gets +50. Content larger than the view cannot leave a gap on both
    // sides, so one correction per axis is enough.
    const RectTransform* content = _content.Get();
    const RectTransform* viewport = GetViewport();
    if (!content || !viewport || _movementType == MovementType::Unrestricted) return {};
    const Rect c = content->GetCanvasRect();
    const Rect v = viewport->GetCanvasRect();
    Vector2 offset;
    // Horizontal: content narrower than the view sticks to the left edge.
    if (c.width <= v.width) {
        offset.x = v.x - c.x;
    } else if (c.x > v.x) {
        offset.x = v.x - c.x;
    } else if (c.x + c.width < v.x + v.width) {
        offset.x = (v.x + v.width) - (c.x + c.width);
    }
    // Vertical: content lower than the view sticks to the top edge.
    const float cTop = c.y + c.height;
    const float vTop = v.y + v.height;
    if (c.height <= v.height) {
        offset.y = vTop - cTop;
    } else if (cTop < vTop) {
        offset.y = vTop - cTop;
    } else if (c.y > v.y) {
        offset.y = v.y - c.y;
    }
    // An axis that does not scroll is left where the layout put it.
    if (!_horizontal) offset.x = 0;
    if (!_vertical) offset.y = 0;
    return offset;
}

void ScrollRect::MoveContentTo(Vector2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    const Vector2 before = content->GetAnchoredPosition();
    if (!_horizontal) position.x = before.x;
    if (!_vertical) position.y = before.y;
    // ClampOffset measures the content where it stands, so the wanted position is applied first
    // and corrected afterwards.
    content->SetAnchoredPosition(position);
    content->SetAnchoredPosition(content->GetAnchoredPosition() + ClampOffset());
    // The final position is compared, so pushing against an edge that holds the content raises no
    // event.
    if (!(content->GetAnchoredPosition() == before)) _onValueChanged.Invoke(GetNormalizedPosition());
}

Vector2 ScrollRect::GetNormalizedPosition() const {
    const RectTransform* content = _content.Get();
    const RectTransform* viewport = GetViewport();
    if (!content || !viewport) return {};
    const Rect c = content->GetCanvasRect();
    const Rect v = viewport->GetCanvasRect();
    const float spareX = c.width - v.width;
    const float spareY = c.height - v.height;
    // With content 300 wide in a view of 100 there are 200 units to spare, and content shifted 50
    // to the left gives 0.25. An axis with nothing to spare reports left (0) or top (1), where
    // ClampOffset puts small content.
    return {spareX > 0 ? std::clamp((v.x - c.x) / spareX, 0.0f, 1.0f) : 0.0f,
            spareY > 0 ? std::clamp((v.y - c.y) / spareY, 0.0f, 1.0f) : 1.0f};
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    RectTransform* content = _content.Get();
    const RectTransform* viewport = GetViewport();
    if (!content || !viewport) return;
    const Rect c = content->GetCanvasRect();
    const Rect v = viewport->GetCanvasRect();
    // Inverts GetNormalizedPosition. With a view of height 100 at y 0 and content of height 300,
    // position 1 wants the content's bottom at -200, which brings its top level with the view's
    // top at 100. An axis with nothing to spare gets no move.
    Vector2 move;
    if (c.width > v.width) move.x = (v.x - std::clamp(position.x, 0.0f, 1.0f) * (c.width - v.width)) - c.x;
    if (c.height > v.height)
        move.y = (v.y - std::clamp(position.y, 0.0f, 1.0f) * (c.height - v.height)) - c.y;
    MoveContentTo(content->GetAnchoredPosition() + move);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    SetNormalizedPosition({GetNormalizedPosition().x, position});
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!_content) return;
    _dragging = true;
    // The content follows the finger from where it went down, so the drag
    // threshold does not lag behind.
    _dragStartContent = _content->GetAnchoredPosition();
    _dragStartPointer = eventData.pressPosition;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    const RectTransform* content = _content.Get();
    if (!_dragging || !content) return;
    const float scale = content->GetScaleFactor();
    // The target is worked out from the start of the drag, not from the last event, so clamping on
    // the way does not add up to an error. Pointer distance is divided by the scale factor: 40 at
    // scale 2 moves the content 20.
    MoveContentTo(_dragStartContent + (eventData.position - _dragStartPointer) / scale);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    const RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 delta = eventData.scrollDelta;
    // A wheel turned up shows what lies above: the content moves down.
    delta.y = -delta.y;
    // In a list that scrolls just vertically, a purely sideways wheel movement drives the vertical
    // axis, with its sign kept: a delta of (3, 0) at sensitivity 10 moves the content up by 30.
    if (_vertical && !_horizontal && delta.y == 0) delta.y = delta.x;
    MoveContentTo(content->GetAnchoredPosition() + delta * _scrollSensitivity);
}

void ScrollRect::Awake() {
    // An empty path means the setter has chosen the content, which is then kept.
    if (!_contentPath.empty())
        _content = UiRefs::ResolveAuthored<RectTransform>(GetGameObject(), _contentPath, kDefaultContentPath);
    if (!_viewportPath.empty())
        _viewport = UiRefs::ResolveComponent<RectTransform>(GetGameObject(), _viewportPath);
}

void ScrollRect::LateUpdate() {
    // Content that changed size may no longer keep to the rules.
    if (RectTransform* content = _content.Get(); content && !_dragging) {
        const Vector2 offset = ClampOffset();
        // Passing the current position lets MoveContentTo apply the correction and raise the
        // event. During a drag this is skipped, as OnDrag clamps each move itself.
        if (offset.x != 0 || offset.y != 0) MoveContentTo(content->GetAnchoredPosition());
    }
}

void ScrollRect::ApplyProperties(const JsonNode& properties) {
    // Paths are just stored here; Awake turns them into references.
    _contentPath = TemplateProps::GetString(properties, "content", _contentPath);
    _viewportPath = TemplateProps::GetString(properties, "viewport", _viewportPath);
    _horizontal = TemplateProps::GetBool(properties, "horizontal", _horizontal);
    _vertical = TemplateProps::GetBool(properties, "vertical", _vertical);
    _movementType = GetEnumProp(
        properties, "movementType",
        {{"Unrestricted", MovementType::Unrestricted}, {"Clamped", MovementType::Clamped}}, _movementType);
    _scrollSensitivity = TemplateProps::GetFloat(properties, "scrollSensitivity", _scrollSensitivity);
}

void ScrollRect::OnCloned(const CloneMap& map) {
    // Points the clone's references at its own counterparts of the source's objects.
    map.Remap(_content);
    map.Remap(_viewport);
}

}  // namespace platform
