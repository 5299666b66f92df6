#pragma once

#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

struct RectPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Places the active children of its object (those without an ignoring
// LayoutElement). The layout runs every frame and before every pointer
// hit test (LayoutRebuilder); code that needs the result at once (a list
// that measures its content right after adding a line) asks
// LayoutRebuilder::ForceRebuildLayoutImmediate.
class LayoutGroup : public Component {
public:
    const RectPadding& GetPadding() const { return _padding; }
    void SetPadding(const RectPadding& padding) { _padding = padding; }
    TextAnchor GetChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { _childAlignment = alignment; }

    // Sizes and places the children along x, then along y.
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // The size the children need, with the padding.
    virtual float GetPreferredSize(RectAxis axis) const = 0;

    // "padding": [left, right, top, bottom], "childAlignment": a TextAnchor name.
    void ApplyProperties(const JsonNode& properties) override;

    // What a child asks of a layout along an axis: a LayoutElement's value,
    // else a layout group's or a text's preferred size, else 0.
    static float PreferredSizeOf(const RectTransform& child, RectAxis axis);

protected:
    std::vector<RectTransform*> GetLayoutChildren() const;
    RectTransform& GetRect() const { return EnsureRectTransform(GetGameObject()); }
    // Anchors the child at the parent's left (or top) edge, `inset` away,
    // with `size` along the axis.
    static void SetChildAlongAxis(RectTransform& child, RectAxis axis, float inset, float size);
    // 0, 0.5 or 1: where the alignment puts leftover space before the children.
    float AlignmentShare(RectAxis axis) const;

private:
    RectPadding _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
};

// Children in one column (vertical) or one row (horizontal), `spacing`
// apart. With childControl the group sets the children's sizes along that
// axis to their preferred sizes, stretched to fill when childForceExpand is
// set; without it each child keeps its size.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

    float GetSpacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    bool GetChildControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool control) { _childControlWidth = control; }
    bool GetChildControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool control) { _childControlHeight = control; }
    bool GetChildForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool expand) { _childForceExpandWidth = expand; }
    bool GetChildForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool expand) { _childForceExpandHeight = expand; }

    void SetLayoutHorizontal() override { Layout(RectAxis::Horizontal); }
    void SetLayoutVertical() override { Layout(RectAxis::Vertical); }
    float GetPreferredSize(RectAxis axis) const override;

    // LayoutGroup's properties and "spacing", "childControlWidth",
    // "childControlHeight", "childForceExpandWidth", "childForceExpandHeight".
    void ApplyProperties(const JsonNode& properties) override;

private:
    bool IsMainAxis(RectAxis axis) const { return _vertical == (axis == RectAxis::Vertical); }
    bool Controls(RectAxis axis) const {
        return axis == RectAxis::Horizontal ? _childControlWidth : _childControlHeight;
    }
    bool Expands(RectAxis axis) const {
        return axis == RectAxis::Horizontal ? _childForceExpandWidth : _childForceExpandHeight;
    }
    float ChildSize(const RectTransform& child, RectAxis axis) const;
    void Layout(RectAxis axis);

    bool _vertical;
    float _spacing = 0.0f;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace platform
