/*
 * Turns the canvases of the active and the persistent scene into a flat list of draw items in
 * screen pixels, back to front. CollectLayers finds the canvases and sorts them; a LayerWalker
 * then walks the tree of each, passing rectangles and clips down and adding an item per active
 * graphic. A canvas that overrides the sorting is left out of its parent's walk and gets a walk of
 * its own. Drawing and hit testing share this path, so both see the same order.
 */
#include "platform/ui/draw/UiDrawList.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Outline.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectMask2D.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give size zero: 0 to 100 against 150 to 250 has left 150 and
    // right 100, so the width -50 becomes 0.
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

Rect Scaled(const Rect& rect, float scale) {
    return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

// Canvases that override the sorting, below `object` (not below another
// such canvas: those are found from their own layer).
void FindNestedLayers(const GameObject& object, std::vector<Canvas*>& layers) {
    for (size_t i = 0; i < object.GetChildCount(); ++i) {
        const GameObject& child = object.GetChild(i);
        if (!child.IsActiveInHierarchy() || child.IsDestroyed()) continue;
        Canvas* canvas = child.GetComponent<Canvas>();
        if (canvas && canvas->GetOverrideSorting()) {
            if (canvas->IsEnabled()) layers.push_back(canvas);
        }
        // The search also continues below a canvas that was just found or is disabled, so
        // overriding canvases deeper down become layers too.
        FindNestedLayers(child, layers);
    }
}

void FindRootLayers(const GameObject& object, std::vector<Canvas*>& layers) {
    if (!object.IsActiveInHierarchy() || object.IsDestroyed()) return;
    if (Canvas* canvas = object.GetComponent<Canvas>()) {
        if (canvas->IsEnabled()) {
            layers.push_back(canvas);
            FindNestedLayers(object, layers);
        }
        // Stops at the topmost canvas: a disabled one hides everything below it, nested canvases
        // included.
        return;
    }
    for (size_t i = 0; i < object.GetChildCount(); ++i) FindRootLayers(object.GetChild(i), layers);
}

class LayerWalker {
public:
    LayerWalker(Canvas& layer, std::vector<UiDrawItem>& items, bool hitTargetsOnly)
        : _layer(&layer),
          _items(&items),
          _hitTargetsOnly(hitTargetsOnly),
          _scale(layer.GetScaleFactor()),
          _raycastable(layer.GetComponent<GraphicRaycaster>() != nullptr) {}

    void Walk() {
        // Without a GraphicRaycaster nothing on this canvas can be hit, so hit tests skip the
        // walk.
        if (_hitTargetsOnly && !_raycastable) return;
        const RectTransform* rect = _layer->GetComponent<RectTransform>();
        const Rect canvasRect = rect ? rect->GetCanvasRect() : Rect();
        Visit(_layer->GetGameObject(), canvasRect, false, Rect());
    }

private:
    // The clip is passed by value, so a mask affects its own subtree and not its siblings.
    void Visit(GameObject& object, const Rect& canvasRect, bool hasClip, Rect clip) {
        for (size_t i = 0; i < object.GetComponentCount(); ++i) {
            if (auto* graphic = dynamic_cast<Graphic*>(&object.GetComponentAt(i));
                graphic && graphic->IsActiveAndEnabled() && !graphic->IsDestroyed()) {
                AddItem(object, *graphic, canvasRect, hasClip, clip);
            }
        }
        // Comes after the object's own graphics, so the mask cuts only the children. Masks inside
        // masks leave the overlap.
        if (const RectMask2D* mask = object.GetComponent<RectMask2D>(); mask && mask->IsEnabled()) {
            const Rect own = Scaled(canvasRect, _scale);
            clip = hasClip ? Intersect(clip, own) : own;
            hasClip = true;
        }
        for (size_t i = 0; i < object.GetChildCount(); ++i) {
            GameObject& child = object.GetChild(i);
            if (!child.IsActiveInHierarchy() || child.IsDestroyed()) continue;
            // Walked as its own layer if enabled; visiting it here as well would draw it twice.
            // That walk starts unclipped, so masks above it do not apply.
            if (const Canvas* canvas = child.GetComponent<Canvas>(); canvas && canvas->GetOverrideSorting())
                continue;
            const RectTransform* rect = child.GetComponent<RectTransform>();
            Visit(child, rect ? rect->ComputeCanvasRect(canvasRect) : canvasRect, hasClip, clip);
        }
    }

    void AddItem(GameObject& object, const Graphic& graphic, const Rect& canvasRect, bool hasClip,
                 const Rect& clip) {
        UiDrawItem item;
        item.object = &object;
        item.graphic = &graphic;
        item.screenRect = Scaled(canvasRect, _scale);
        item.hasClip = hasClip;
        item.clipRect = clip;
        item.color = graphic.GetDrawColor();
        item.sortingOrder = _layer->GetSortingOrder();
        item.raycastable = _raycastable && graphic.IsRaycastTarget();
        if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
            item.kind = UiDrawItem::Kind::Text;
            // Lines are broken in canvas units, while the sizes below are in pixels: size 14 at
            // scale 2 gives 28.
            if (!_hitTargetsOnly) item.lines = text->GetLinesIn(canvasRect);
            item.font = text->GetFont();
            item.fontSize = static_cast<float>(text->GetFontSize()) * _scale;
            item.lineHeight = text->GetLineHeight() * _scale;
            item.fontStyle = text->GetFontStyle();
            item.alignment = text->GetAlignment();
        } else if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            item.sprite = image->GetSprite();
            item.preserveAspect = image->GetPreserveAspect();
        }
        if (const Outline* outline = object.GetComponent<Outline>(); outline && outline->IsEnabled()) {
            item.hasOutline = true;
            item.outlineColor = outline->GetEffectColor();
            item.outlineDistance = outline->GetEffectDistance() * _scale;
        }
        _items->push_back(std::move(item));
    }

    Canvas* _layer;
    std::vector<UiDrawItem>* _items;
    bool _hitTargetsOnly;
    float _scale;
    bool _raycastable;
};

}  // namespace

Rect UiDrawItem::VisibleRect() const {
    return hasClip ? Intersect(screenRect, clipRect) : screenRect;
}

std::vector<Canvas*> UiDrawList::CollectLayers(const Engine& engine) {
    std::vector<Canvas*> layers;
    for (const Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()}) {
        for (size_t i = 0; i < scene->GetRootCount(); ++i) FindRootLayers(scene->GetRoot(i), layers);
    }
    // A stable sort keeps the found order for equal numbers: orders 0, 5, 0 become 0, 0, 5 with
    // the first 0 still first. On a tie the persistent scene thus lies on top of the active one.
    std::stable_sort(layers.begin(), layers.end(), [](const Canvas* a, const Canvas* b) {
        return a->GetSortingOrder() < b->GetSortingOrder();
    });
    return layers;
}

std::vector<UiDrawItem> UiDrawList::Collect(const Engine& engine) {
    std::vector<UiDrawItem> items;
    for (Canvas* layer : CollectLayers(engine)) LayerWalker(*layer, items, false).Walk();
    return items;
}

// Items that are no raycast target are still included with raycastable false, so callers have to
// test that flag.
std::vector<UiDrawItem> UiDrawList::CollectHitTargets(const Engine& engine) {
    std::vector<UiDrawItem> items;
    for (Canvas* layer : CollectLayers(engine)) LayerWalker(*layer, items, true).Walk();
    return items;
}

}  // namespace platform
