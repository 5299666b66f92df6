#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/resource/Font.h"
#include "platform/engine/resource/Sprite.h"
#include "platform/ui/graphic/Text.h"

namespace platform {

class Canvas;
class Engine;
class GameObject;
class Graphic;

// One thing to draw, in screen pixels from the bottom-left corner.
struct UiDrawItem {
    enum class Kind { Image, Text };

    Kind kind = Kind::Image;
    GameObject* object = nullptr;
    const Graphic* graphic = nullptr;
    Rect screenRect;
    // Drawing (and hits) stay inside clipRect when hasClip is set.
    bool hasClip = false;
    Rect clipRect;
    Color color;
    int sortingOrder = 0;
    // Catches pointers: a raycast target on a canvas with a GraphicRaycaster.
    bool raycastable = false;

    // Image
    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false;

    // Text: the lines as broken for the rectangle, the font (nullptr: the
    // backend's default), the size and line height in pixels.
    std::vector<std::string> lines;
    std::shared_ptr<Font> font;
    float fontSize = 0.0f;
    float lineHeight = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool hasOutline = false;
    Color outlineColor;
    Vector2 outlineDistance;

    // The visible part of the rectangle (the clip applied).
    Rect VisibleRect() const;
};

// Everything the UI draws this frame, back to front: canvases (and canvases
// that override the sorting) by sorting order, the objects of each in tree
// order, parents before children. Inactive objects, disabled graphics and
// disabled canvases are left out. Backends walk this list to draw; the event
// system walks it backwards to find what a pointer hits.
class UiDrawList {
public:
    static std::vector<UiDrawItem> Collect(const Engine& engine);
    // Only what catches pointers, without the texts' lines (hit tests).
    static std::vector<UiDrawItem> CollectHitTargets(const Engine& engine);
    // The canvases drawn as layers, in drawing order.
    static std::vector<Canvas*> CollectLayers(const Engine& engine);
};

}  // namespace platform
