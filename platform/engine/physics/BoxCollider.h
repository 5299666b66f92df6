#pragma once

#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Collider.h"

namespace platform {

// A box in the object's local space (so it turns and scales with it).
class BoxCollider : public Collider {
public:
    const Vector3& GetCenter() const { return _center; }
    void SetCenter(const Vector3& center) { _center = center; }
    const Vector3& GetSize() const { return _size; }
    void SetSize(const Vector3& size) { _size = size; }

    std::optional<float> IntersectRay(const Ray& ray) const override;
    // "center", "size": [x, y, z].
    void ApplyProperties(const JsonNode& properties) override;

private:
    Vector3 _center;
    Vector3 _size = Vector3::One();
};

}  // namespace platform
