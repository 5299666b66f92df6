#pragma once

#include <cstdint>

#include "platform/engine/object/Component.h"

// A square's target marker in the developer test scene (hidden until the
// selected piece can move there).
class TestMoveTarget : public platform::Component {
public:
    void Init(int32_t x, int32_t y) {
        _x = x;
        _y = y;
    }
    int32_t GetX() const { return _x; }
    int32_t GetY() const { return _y; }

private:
    int32_t _x = 0;
    int32_t _y = 0;
};
