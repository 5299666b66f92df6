#pragma once

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"

namespace platform {

// The root of a UI tree drawn over the whole screen (screen-space overlay).
// A root canvas (no canvas above it) covers the screen; its size in canvas
// units is the screen size divided by its scale factor, which its
// CanvasScaler decides (1 without one). Canvases are drawn in the order of
// their sorting order, later ones on top. A canvas below another one is part
// of it, unless it overrides the sorting: then it is drawn, and hit, as a
// layer of its own with its own sorting order (drop-down lists use this).
class Canvas : public Component {
public:
    int GetSortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool GetOverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool overrideSorting) { _overrideSorting = overrideSorting; }

    bool IsRootCanvas() const;
    Canvas* GetRootCanvas();
    // Screen pixels per canvas unit, from the root canvas's scaler.
    float GetScaleFactor() const;
    // The root canvas's size in canvas units.
    Vector2 GetCanvasSize() const;
    // Starts a layer of its own when drawn (a root canvas, or one that
    // overrides the sorting).
    bool IsLayer() const { return IsRootCanvas() || _overrideSorting; }

    // "sortingOrder": int, "overrideSorting": bool.
    void ApplyProperties(const JsonNode& properties) override;

private:
    int _sortingOrder = 0;
    bool _overrideSorting = false;
};

// Lets pointers hit the graphics of the canvas (layer) it is on. A canvas
// without one is only drawn: pointers go through it.
class GraphicRaycaster : public Component {};

}  // namespace platform
