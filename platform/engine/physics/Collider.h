#pragma once

#include <optional>

#include "platform/engine/math/Ray.h"
#include "platform/engine/object/Component.h"

namespace platform {

// A shape that ray casts can hit while it is active and enabled.
class Collider : public Component {
public:
    // Distance along `ray` (world units) to where it enters the shape, or
    // none when it misses. A ray starting inside hits at distance 0.
    virtual std::optional<float> IntersectRay(const Ray& ray) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
