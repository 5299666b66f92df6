#pragma once

#include <cstddef>
#include <string_view>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace platform {

class GameObject;

// Position, rotation and scale of a GameObject relative to its parent, and
// the hierarchy seen from the transform side.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_owner; }

    const Vector3& GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position) { _localPosition = position; }
    const Quaternion& GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation) { _localRotation = rotation.Normalized(); }
    Vector3 GetLocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { _localRotation = Quaternion::Euler(euler); }
    const Vector3& GetLocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale) { _localScale = scale; }

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    // World scale as the product of the scales up the hierarchy.
    Vector3 GetLossyScale() const;

    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const { return GetRotation() * localDirection; }
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const {
        return GetRotation().Inverse() * worldDirection;
    }
    Vector3 GetForward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 GetUp() const { return GetRotation() * Vector3::Up(); }
    Vector3 GetRight() const { return GetRotation() * Vector3::Right(); }

    Transform* GetParent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t GetChildCount() const;
    Transform& GetChild(size_t index) const;
    // The descendant at a slash-separated path of child names ("Dialog/OkBt"),
    // inactive ones included; nullptr when there is none.
    Transform* Find(std::string_view path) const;

private:
    GameObject* _owner;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
};

}  // namespace platform
