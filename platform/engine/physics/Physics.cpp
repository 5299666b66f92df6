/*
 * Tests rays against a flat list of colliders, so the cost of a cast grows with their number.
 * Colliders enter and leave the list through their own OnEnable and OnDisable; it holds raw
 * pointers, so each must be unregistered before it is deleted. The box test runs in local space,
 * narrowing the stretch of the ray that lies between each pair of opposite faces.
 */
#include "platform/engine/physics/Physics.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/resource/TemplateProps.h"

namespace platform {

void Physics::Register(Collider& collider) {
    // A second entry for the same collider would make RaycastAll report it twice.
    if (std::find(_colliders.begin(), _colliders.end(), &collider) == _colliders.end()) {
        _colliders.push_back(&collider);
    }
}

void Physics::Unregister(Collider& collider) {
    std::erase(_colliders, &collider);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) const {
    std::vector<RaycastHit> hits;
    for (Collider* collider : _colliders) {
        // Deletion waits for the end of the frame, so a listed collider may already be marked
        // destroyed and must not be hit.
        if (collider->IsDestroyed()) continue;
        const auto distance = collider->IntersectRay(ray);
        if (distance && *distance <= maxDistance)
            hits.push_back({collider, ray.GetPoint(*distance), *distance});
    }
    // The stable sort keeps colliders at equal distance in registration order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) const {
    std::optional<RaycastHit> nearest;
    for (Collider* collider : _colliders) {
        if (collider->IsDestroyed()) continue;
        const auto distance = collider->IntersectRay(ray);
        // The strict comparison keeps the earlier registered collider on a tie, which matches the
        // first entry of RaycastAll.
        if (distance && *distance <= maxDistance && (!nearest || *distance < nearest->distance)) {
            nearest = RaycastHit{collider, ray.GetPoint(*distance), *distance};
        }
    }
    return nearest;
}

void Collider::OnEnable() {
    GetEngine().GetPhysics().Register(*this);
}

void Collider::OnDisable() {
    GetEngine().GetPhysics().Unregister(*this);
}

std::optional<float> BoxCollider::IntersectRay(const Ray& ray) const {
    const Transform& tf = GetTransform();
    // Work in the box's local space, then measure the hit in world units.
    const Vector3 localOrigin = tf.InverseTransformPoint(ray.origin);
    // Converting a second point carries the scale into the direction: at scale 2 a world step of 1
    // becomes 0.5 locally. Normalizing localDir would break the match between t and world
    // distance.
    const Vector3 localFar = tf.InverseTransformPoint(ray.origin + ray.direction);
    const Vector3 localDir = localFar - localOrigin;
    const Vector3 half = _size * 0.5f;
    // Taking absolute values keeps the minimum corner below the maximum one even for a negative
    // size.
    const Vector3 minCorner = _center - Vector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    const Vector3 maxCorner = _center + Vector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    // Starting at 0 cuts off everything behind the origin and gives distance 0 to a ray that
    // starts inside.
    float tNear = 0.0f;
    float tFar = std::numeric_limits<float>::infinity();
    const float origin[3] = {localOrigin.x, localOrigin.y, localOrigin.z};
    const float dir[3] = {localDir.x, localDir.y, localDir.z};
    const float lo[3] = {minCorner.x, minCorner.y, minCorner.z};
    const float hi[3] = {maxCorner.x, maxCorner.y, maxCorner.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces never crosses them: it misses if it starts outside them,
        // otherwise this axis sets no limit.
        if (std::fabs(dir[axis]) < 1e-12f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        // For faces at -0.5 and 0.5, origin 3 and direction -1, t1 is 3.5 and t2 is 2.5; the swap
        // puts the entry first.
        float t1 = (lo[axis] - origin[axis]) / dir[axis];
        float t2 = (hi[axis] - origin[axis]) / dir[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        // The ray left one pair of faces before entering another, or the box lies wholly behind
        // the origin.
        if (tNear > tFar) return std::nullopt;
    }
    // Local parameter t maps to the world point origin + t * direction, whose
    // distance is t because the direction is a unit vector.
    return tNear * ray.direction.Magnitude();
}

void BoxCollider::ApplyProperties(const JsonNode& properties) {
    _center = TemplateProps::GetVector3(properties, "center", _center);
    _size = TemplateProps::GetVector3(properties, "size", _size);
}

}  // namespace platform
