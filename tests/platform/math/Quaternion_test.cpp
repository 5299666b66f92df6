/*
 * Checks the rotation conventions that scene layouts rely on: the turning direction of each axis,
 * the order in which Euler angles apply, and the inverse, interpolation and angle built on them.
 */
#include "platform/engine/math/Quaternion.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(QuaternionTest, EulerAnglesTurnTheAxesTheWayTheSceneExpects) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // The last two rows fix the order. For {90, 90, 0}, pitch first turns forward to (0, -1, 0),
    // which yaw leaves alone; yaw first would give (1, 0, 0).
    const Case cases[] = {
        {{90, 0, 0}, Vector3::Forward(), {0, -1, 0}},   // pitch down
        {{0, 90, 0}, Vector3::Forward(), {1, 0, 0}},    // yaw right
        {{0, 0, 90}, Vector3::Right(), {0, 1, 0}},      // roll
        {{0, 0, 180}, Vector3::Up(), {0, -1, 0}},       // upside down
        {{0, 180, 0}, Vector3::Right(), {-1, 0, 0}},    // the far side's pieces
        {{90, 90, 0}, Vector3::Forward(), {0, -1, 0}},  // roll, then pitch, then yaw
        {{0, 90, 90}, Vector3::Right(), {0, 1, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{76, 0, 0}, {76, 180, 0}, {0, 0, 180}, {10, 20, 30}, {350, 200, 5}, {0, 270, 0}};
    for (const Vector3& euler : cases) {
        const Quaternion q = Quaternion::Euler(euler);
        // Compares rotations and not the angles themselves, since the angles that come back may be
        // another way to write the same turn.
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << euler.x << " " << euler.y << " " << euler.z;
    }
    // Angles are returned as positive values, so -90 comes back as 270. Straight up is a limit
    // case of the conversion, hence the wider tolerance.
    ExpectNear(Quaternion::Euler(-90, 0, 0).EulerAngles(), {270, 0, 0}, 1e-2f);
}

TEST(QuaternionTest, InverseUndoesAndSlerpGoesHalfWay) {
    const Quaternion q = Quaternion::Euler(30, 60, 90);
    ExpectNear(q.Inverse() * (q * Vector3(1, 2, 3)), {1, 2, 3});
    const Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45.0f, 1e-3);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0, 180)), 180.0f, 1e-2);
}

}  // namespace
