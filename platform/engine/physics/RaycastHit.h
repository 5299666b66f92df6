/*
 * Describes one ray hit: the collider, held without ownership, the world point and the distance
 * along the ray.
 */
#pragma once

#include "platform/engine/math/Vector3.h"

namespace platform {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0.0f;
};

}  // namespace platform
