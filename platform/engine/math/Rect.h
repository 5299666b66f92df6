#pragma once

#include <cmath>

#include "platform/engine/math/Vector2.h"

namespace platform {

// An axis-aligned rectangle: origin (x, y) and size. Camera viewports use
// screen fractions with the origin at the bottom-left.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float w, float h)
        : x(xValue), y(yValue), width(w), height(h) {}

    constexpr bool operator==(const Rect&) const = default;
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool ApproxEquals(const Rect& o, float eps = 1e-6f) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps && std::fabs(width - o.width) <= eps &&
               std::fabs(height - o.height) <= eps;
    }
};

}  // namespace platform
