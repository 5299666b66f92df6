#pragma once

namespace platform {

class Engine;
class RectTransform;

// Runs the layout groups and content size fitters of UI trees. Widths are
// settled from the top down first (a wrapped text's height depends on its
// width), heights from the bottom up (a list's height on its lines').
class LayoutRebuilder {
public:
    // Every canvas of the engine.
    static void RebuildAll(Engine& engine);
    // The tree below `rect`, now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

}  // namespace platform
