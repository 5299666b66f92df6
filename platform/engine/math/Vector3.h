/*
 * Float triple with the arithmetic, products and axis constants that the rotation code builds on.
 * Operators return new values, except the compound assignments, which change the vector in place
 * through the plain operators.
 */
#pragma once

#include <cmath>

namespace platform {

// A 3D vector in the engine's left-handed world: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Skips the square root, which is enough for comparing lengths as long as the other side is
    // squared too.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // A vector too short to have a usable direction gives zero instead of a division by almost
    // nothing, so the result is not always unit length.
    Vector3 Normalized() const {
        const float m = Magnitude();
        return m > 1e-12f ? *this / m : Vector3();
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Order matters, as swapping the arguments negates the result. Cross(Right(), Up()) gives (0,
    // 0, 1), which is Forward().
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Component-wise product.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // t is not clamped, so values outside [0, 1] extrapolate past a or b.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
};

}  // namespace platform
