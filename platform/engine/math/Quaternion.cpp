/*
 * Builds, combines, interpolates and reads back rotations held as quaternions. Euler composes
 * three AngleAxis turns, and EulerAngles undoes that product through entries of the matching
 * rotation matrix, so the order in one fixes the formulas in the other. Where a length is needed
 * as a divisor, a zero quaternion yields the identity.
 */
#include "platform/engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Maps an angle into [0, 360). fmod keeps the sign of its input, so -450 becomes -90 and then 270.
float WrapDegrees(float deg) {
    float wrapped = std::fmod(deg, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod can round a tiny negative value up to exactly 360.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const Quaternion qx = AngleAxis(xDeg, Vector3::Right());
    const Quaternion qy = AngleAxis(yDeg, Vector3::Up());
    const Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
    // The rightmost factor acts first; changing this order would break the matrix entries used in
    // EulerAngles.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quaternion end = b;
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        // q and -q are the same rotation, so negating one end selects the shorter arc.
        end = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa = 1.0f - t;
    float wb = t;
    // For nearly equal rotations sinTheta approaches zero, so the linear weights stay and the
    // final Normalized restores unit length.
    if (cosTheta < 0.9995f) {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion(a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                      a.w * wa + end.w * wb)
        .Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, and the cap stops rounding above 1 from making
    // acos return NaN.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles come from.
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis.
        yaw = std::atan2(-m20, m00);
        roll = 0.0f;
    }
    return {WrapDegrees(pitch * kRadToDeg), WrapDegrees(yaw * kRadToDeg), WrapDegrees(roll * kRadToDeg)};
}

Quaternion Quaternion::Inverse() const {
    const float n = Dot(*this, *this);
    // Dividing the conjugate by the squared length also inverts quaternions that are not unit
    // length.
    if (n <= 0.0f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n <= 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u(x, y, z);
    // The shortcut is a pure rotation only for a unit quaternion; nothing is normalised here.
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

}  // namespace platform
