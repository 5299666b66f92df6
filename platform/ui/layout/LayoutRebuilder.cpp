/*
 * Lays out UI trees by a recursive walk that sets widths on the way down and heights on the way
 * back up. A full rebuild starts at the root canvases, an immediate one at the given rect.
 */
#include "platform/ui/layout/LayoutRebuilder.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/draw/UiDrawList.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/LayoutGroup.h"
#include "platform/ui/rect/Canvas.h"

namespace platform {

namespace {

void Fit(RectTransform& rect, RectAxis axis) {
    const ContentSizeFitter* fitter = rect.GetComponent<ContentSizeFitter>();
    if (!fitter || !fitter->IsEnabled()) return;
    const auto mode = axis == RectAxis::Horizontal ? fitter->GetHorizontalFit() : fitter->GetVerticalFit();
    if (mode != ContentSizeFitter::FitMode::PreferredSize) return;
    rect.SetSizeWithCurrentAnchors(axis, LayoutGroup::PreferredSizeOf(rect, axis));
}

// The order of steps matters: a rect's width is final before its children's widths are derived
// from it, and the subtree has been visited before its height is measured.
void Rebuild(RectTransform& rect) {
    GameObject& object = rect.GetGameObject();
    LayoutGroup* group = object.GetComponent<LayoutGroup>();
    if (group && !group->IsEnabled()) group = nullptr;
    Fit(rect, RectAxis::Horizontal);
    if (group) group->SetLayoutHorizontal();
    for (size_t i = 0; i < object.GetChildCount(); ++i) {
        GameObject& child = object.GetChild(i);
        if (!child.IsActiveInHierarchy() || child.IsDestroyed()) continue;
        if (RectTransform* childRect = child.GetComponent<RectTransform>()) Rebuild(*childRect);
    }
    Fit(rect, RectAxis::Vertical);
    if (group) group->SetLayoutVertical();
}

}  // namespace

void LayoutRebuilder::RebuildAll(Engine& engine) {
    for (Canvas* canvas : UiDrawList::CollectLayers(engine)) {
        // Nested canvases are passed over because the walk from their root goes through them, and
        // starting there too would repeat the work.
        if (!canvas->IsRootCanvas()) continue;
        if (RectTransform* rect = canvas->GetComponent<RectTransform>()) Rebuild(*rect);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    Rebuild(rect);
}

}  // namespace platform
