#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/RaycastHit.h"

namespace platform {

class Collider;

// Ray casts against the colliders that are active and enabled.
class Physics {
public:
    // The nearest hit within maxDistance, if any.
    std::optional<RaycastHit> Raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity()) const;
    // Every hit within maxDistance, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                       float maxDistance = std::numeric_limits<float>::infinity()) const;
    size_t GetColliderCount() const { return _colliders.size(); }

private:
    friend class Collider;
    void Register(Collider& collider);
    void Unregister(Collider& collider);

    std::vector<Collider*> _colliders;
};

}  // namespace platform
