#pragma once

#include <cstdint>

#include "platform/engine/math/Color.h"
#include "platform/engine/object/Component.h"

namespace platform {
class ModelRenderer;
}  // namespace platform

// A square's target marker: hidden until the selected piece can move
// there; in confirm-move mode the chosen one is highlighted.
class ChessMoveTargetBody : public platform::Component {
public:
    // Keeps the square and the marker model's colour as loaded.
    void Init(int32_t x, int32_t y, platform::ModelRenderer* marker);
    int32_t GetX() const { return _x; }
    int32_t GetY() const { return _y; }
    void SetSelectColor(const platform::Color& color) { _selClr = color; }
    void Select();
    void Deselect();
    bool IsSelected() const { return _isSelected; }
    platform::Color GetShownColor() const;

private:
    int32_t _x = 0;
    int32_t _y = 0;
    platform::ModelRenderer* _mat = nullptr;
    platform::Color _clr{1, 1, 1, 1};
    platform::Color _selClr{1, 1, 1, 1};
    bool _isSelected = false;
};
