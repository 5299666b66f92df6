/*
 * Finds the root of a canvas tree by walking up the parent chain, and works out its scale and its
 * size in canvas units. Nothing is cached: the walk, the root's scaler and the screen size are
 * read again on each call, so a resize or reparenting shows at once.
 */
#include "platform/ui/rect/Canvas.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/rect/CanvasScaler.h"

namespace platform {

bool Canvas::IsRootCanvas() const {
    for (GameObject* object = GetGameObject().GetParent(); object; object = object->GetParent()) {
        if (object->GetComponent<Canvas>()) return false;
    }
    return true;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    // Goes on past the first canvas found; the last one met is the top-most.
    for (GameObject* object = GetGameObject().GetParent(); object; object = object->GetParent()) {
        if (Canvas* canvas = object->GetComponent<Canvas>()) root = canvas;
    }
    return root;
}

float Canvas::GetScaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->GetRootCanvas();
    const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->IsEnabled()) return 1.0f;
    const Screen& screen = GetEngine().GetScreen();
    return scaler->ComputeScaleFactor(static_cast<float>(screen.GetWidth()),
                                      static_cast<float>(screen.GetHeight()));
}

Vector2 Canvas::GetCanvasSize() const {
    const Screen& screen = GetEngine().GetScreen();
    const float scale = GetScaleFactor();
    // A 1600x1200 screen at scale 2 gives 800x600. ComputeScaleFactor returns a value above 0, so
    // the division holds.
    return {static_cast<float>(screen.GetWidth()) / scale, static_cast<float>(screen.GetHeight()) / scale};
}

void Canvas::ApplyProperties(const JsonNode& properties) {
    _sortingOrder = TemplateProps::GetInt(properties, "sortingOrder", _sortingOrder);
    _overrideSorting = TemplateProps::GetBool(properties, "overrideSorting", _overrideSorting);
}

}  // namespace platform
