/*
 * Converts between a transform's stored local placement and world space by walking up the parents
 * on each call, so nothing is cached and a change to an ancestor shows in the next read. A point
 * going out is scaled, rotated, then moved at each level; one coming in has these steps undone in
 * reverse, outermost ancestor first. The hierarchy itself lives in the GameObject, to which
 * parent, child and path calls are forwarded.
 */
#include "platform/engine/object/Transform.h"

#include "platform/engine/object/GameObject.h"

namespace platform {

namespace {

// A zero scale has no inverse, so that axis yields 0 rather than infinity or NaN: (6, 4, 5) by (2,
// 0, 1) gives (3, 0, 5).
Vector3 DivideSafe(const Vector3& v, const Vector3& by) {
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {divide(v.x, by.x), divide(v.y, by.y), divide(v.z, by.z)};
}

}  // namespace

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    // With position (1, 0, 0), no rotation and scale 2, local (3, 0, 0) becomes (7, 0, 0) in the
    // parent's space.
    const Vector3 inParent = _localPosition + _localRotation * Vector3::Scale(_localScale, localPoint);
    const Transform* parent = GetParent();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    const Transform* parent = GetParent();
    const Vector3 inParent = parent ? parent->InverseTransformPoint(worldPoint) : worldPoint;
    return DivideSafe(_localRotation.Inverse() * (inParent - _localPosition), _localScale);
}

Vector3 Transform::GetPosition() const {
    const Transform* parent = GetParent();
    // The object's own rotation and scale do not move its origin, so only the ancestors are
    // applied.
    return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const Vector3& position) {
    const Transform* parent = GetParent();
    _localPosition = parent ? parent->InverseTransformPoint(position) : position;
}

Quaternion Transform::GetRotation() const {
    const Transform* parent = GetParent();
    return parent ? parent->GetRotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* parent = GetParent();
    // GetRotation computes parent * local, so the parent's inverse must stand on the left to
    // cancel it.
    _localRotation = (parent ? parent->GetRotation().Inverse() * rotation : rotation).Normalized();
}

Vector3 Transform::GetLossyScale() const {
    const Transform* parent = GetParent();
    // Multiplied per axis without regard to rotation, so this is only approximate when a rotated
    // child sits under an unevenly scaled parent.
    return parent ? Vector3::Scale(parent->GetLossyScale(), _localScale) : _localScale;
}

Transform* Transform::GetParent() const {
    GameObject* parent = _owner->GetParent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    _owner->SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

size_t Transform::GetChildCount() const {
    return _owner->GetChildCount();
}

Transform& Transform::GetChild(size_t index) const {
    return _owner->GetChild(index).GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = _owner->Find(path);
    return found ? &found->GetTransform() : nullptr;
}

}  // namespace platform
