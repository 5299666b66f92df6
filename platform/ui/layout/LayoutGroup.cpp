/*
 * Measures and places the children of a layout group, one axis at a time. GetLayoutChildren picks
 * the children that take part, PreferredSizeOf finds what each asks for, and SetChildAlongAxis
 * writes the outcome into the child's rect. The row and column layout builds on these: along the
 * main axis children follow one another and share leftover space, while across it each is placed
 * on its own. Measuring recurses, because a nested group answers with the size its own children
 * need.
 */
#include "platform/ui/layout/LayoutGroup.h"

#include <algorithm>

#include "framework/json/TeskJson.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"
#include "platform/ui/layout/LayoutElement.h"

namespace platform {

namespace {

float Along(const Rect& rect, RectAxis axis) {
    return axis == RectAxis::Horizontal ? rect.width : rect.height;
}

}  // namespace

void LayoutGroup::ApplyProperties(const JsonNode& properties) {
    TemplateAudit::NoteRead(properties, "padding");
    // Padding is replaced as a whole: anything but an array of four numbers leaves the current
    // values in place.
    if (const JsonNode* padding = TeskJson::Find(properties, "padding");
        padding && padding->is_array() && padding->size() == 4) {
        bool numbers = true;
        for (const JsonNode& value : *padding) numbers = numbers && value.is_number();
        if (numbers) {
            _padding = {(*padding)[0].get<float>(), (*padding)[1].get<float>(), (*padding)[2].get<float>(),
                        (*padding)[3].get<float>()};
        }
    }
    _childAlignment = GetTextAnchorProp(properties, "childAlignment", _childAlignment);
}

// The first enabled source that has an answer wins. A negative element value falls through, so an
// element can fix the width at 200 and still leave the height to the nested group or text.
float LayoutGroup::PreferredSizeOf(const RectTransform& child, RectAxis axis) {
    if (const LayoutElement* element = child.GetComponent<LayoutElement>(); element && element->IsEnabled()) {
        const float value =
            axis == RectAxis::Horizontal ? element->GetPreferredWidth() : element->GetPreferredHeight();
        if (value >= 0) return value;
    }
    if (const LayoutGroup* group = child.GetComponent<LayoutGroup>(); group && group->IsEnabled()) {
        return group->GetPreferredSize(axis);
    }
    if (const Text* text = child.GetComponent<Text>(); text && text->IsEnabled()) {
        return axis == RectAxis::Horizontal ? text->GetPreferredWidth() : text->GetPreferredHeight();
    }
    return 0.0f;
}

// Tests the child's own active flag, not the hierarchy's, so a group under a hidden parent still
// measures its children.
std::vector<RectTransform*> LayoutGroup::GetLayoutChildren() const {
    std::vector<RectTransform*> children;
    const GameObject& object = GetGameObject();
    for (size_t i = 0; i < object.GetChildCount(); ++i) {
        const GameObject& child = object.GetChild(i);
        if (!child.IsActiveSelf() || child.IsDestroyed()) continue;
        RectTransform* rect = child.GetComponent<RectTransform>();
        if (!rect) continue;
        if (const LayoutElement* element = child.GetComponent<LayoutElement>();
            element && element->IsEnabled() && element->GetIgnoreLayout()) {
            continue;
        }
        children.push_back(rect);
    }
    return children;
}

// With both anchors on one edge, sizeDelta is the size itself. The other axis is read and written
// back unchanged, so the horizontal and vertical passes do not disturb each other.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, RectAxis axis, float inset, float size) {
    Vector2 anchorMin = child.GetAnchorMin();
    Vector2 anchorMax = child.GetAnchorMax();
    Vector2 sizeDelta = child.GetSizeDelta();
    Vector2 position = child.GetAnchoredPosition();
    const Vector2& pivot = child.GetPivot();
    if (axis == RectAxis::Horizontal) {
        anchorMin.x = anchorMax.x = 0.0f;
        sizeDelta.x = size;
        position.x = inset + size * pivot.x;
    } else {
        anchorMin.y = anchorMax.y = 1.0f;
        sizeDelta.y = size;
        // The inset counts down from the top while y grows upward, and the position is that of the
        // pivot: inset 10, size 40 and pivot 0.5 give -(10 + 20) = -30.
        position.y = -(inset + size * (1.0f - pivot.y));
    }
    child.SetAnchorMin(anchorMin);
    child.SetAnchorMax(anchorMax);
    child.SetSizeDelta(sizeDelta);
    child.SetAnchoredPosition(position);
}

// Relies on TextAnchor being numbered row by row from the upper left, three to a row: index 5
// gives 5 % 3 = 2, so 1 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::AlignmentShare(RectAxis axis) const {
    const int index = static_cast<int>(_childAlignment);
    const int step = axis == RectAxis::Horizontal ? index % 3 : index / 3;
    return static_cast<float>(step) * 0.5f;
}

float HorizontalOrVerticalLayoutGroup::ChildSize(const RectTransform& child, RectAxis axis) const {
    return Controls(axis) ? PreferredSizeOf(child, axis) : Along(child.GetCanvasRect(), axis);
}

// Sizes add up along the main axis, and the largest one counts across it. Children of 30, 50 and
// 20 with spacing 10 and padding 5 on each side need 100 + 20 + 10 = 130 along and 50 + 10 = 60
// across.
float HorizontalOrVerticalLayoutGroup::GetPreferredSize(RectAxis axis) const {
    const RectPadding& padding = GetPadding();
    float total = axis == RectAxis::Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
    const std::vector<RectTransform*> children = GetLayoutChildren();
    float inner = 0.0f;
    for (const RectTransform* child : children) {
        const float size = ChildSize(*child, axis);
        inner = IsMainAxis(axis) ? inner + size : std::max(inner, size);
    }
    if (IsMainAxis(axis) && children.size() > 1) inner += _spacing * static_cast<float>(children.size() - 1);
    return total + inner;
}

void HorizontalOrVerticalLayoutGroup::Layout(RectAxis axis) {
    const RectPadding& padding = GetPadding();
    const bool horizontal = axis == RectAxis::Horizontal;
    const float startPadding = horizontal ? padding.left : padding.top;
    const float available = Along(GetRect().GetCanvasRect(), axis) -
                            (horizontal ? padding.left + padding.right : padding.top + padding.bottom);
    const std::vector<RectTransform*> children = GetLayoutChildren();
    // The main axis code below needs at least one child, since size() - 1 is unsigned and would
    // wrap to a huge count.
    if (children.empty()) return;

    if (!IsMainAxis(axis)) {
        for (RectTransform* child : children) {
            // A controlled child fills the row (expanding) or takes its
            // preferred size, never more than there is room for.
            float size = ChildSize(*child, axis);
            if (Controls(axis)) size = Expands(axis) ? available : std::min(size, available);
            // An expanded child leaves no difference, so alignment does not move it. An
            // uncontrolled child larger than the room gets a negative one: size 140 in 100,
            // centred, starts 20 before the padding edge.
            SetChildAlongAxis(*child, axis, startPadding + (available - size) * AlignmentShare(axis), size);
        }
        return;
    }
    std::vector<float> sizes;
    float total = _spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children) {
        sizes.push_back(ChildSize(*child, axis));
        total += sizes.back();
    }
    float position = startPadding;
    const float leftover = available - total;
    if (Controls(axis) && Expands(axis) && leftover > 0) {
        // Leftover space is split evenly, not in proportion to size: with 300 available and a
        // total of 240, each of three children grows by 20. When nothing is left over, children
        // keep their sizes and may run past the far edge.
        for (float& size : sizes) size += leftover / static_cast<float>(sizes.size());
    } else if (leftover > 0) {
        // Vertical shares count from the top: upper 0, lower 1.
        position += leftover * AlignmentShare(axis);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        SetChildAlongAxis(*children[i], axis, position, sizes[i]);
        position += sizes[i] + _spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::ApplyProperties(const JsonNode& properties) {
    LayoutGroup::ApplyProperties(properties);
    _spacing = TemplateProps::GetFloat(properties, "spacing", _spacing);
    _childControlWidth = TemplateProps::GetBool(properties, "childControlWidth", _childControlWidth);
    _childControlHeight = TemplateProps::GetBool(properties, "childControlHeight", _childControlHeight);
    _childForceExpandWidth =
        TemplateProps::GetBool(properties, "childForceExpandWidth", _childForceExpandWidth);
    _childForceExpandHeight =
        TemplateProps::GetBool(properties, "childForceExpandHeight", _childForceExpandHeight);
}

}  // namespace platform
