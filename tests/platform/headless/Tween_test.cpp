/*
 * Checks the tweens that move, jump and rotate a Transform over game time. A test starts a tween
 * through the engine's tween manager, keeps the handle if it needs to control it, and advances
 * frames with Step. A tween ends by running its time out, by Complete, by Kill or with its object,
 * and the completion callback belongs to the first two only.
 */
#include <gtest/gtest.h>

#include "framework/util/TeskHandle.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/time/GameTime.h"
#include "platform/engine/tween/TweenManager.h"
#include "tests/platform/headless/EngineFixture.h"

using namespace platform;

namespace {

class TweenTest : public EngineFixture {
protected:
    Transform& MakeTarget() { return GetEngine().CreateObject("piece").GetTransform(); }
    TweenManager& Tweens() { return GetEngine().GetTweens(); }
};

TEST_F(TweenTest, AMoveEndsExactlyAtItsTargetAndCallsBackOnce) {
    Transform& tf = MakeTarget();
    int completions = 0;
    TweenHandle tween = Tweens().Move(tf, {4, 0, 2}, 0.3f);
    tween->OnComplete([&] { ++completions; });
    Step(0.1f);
    EXPECT_GT(tf.GetPosition().x, 0.0f);
    EXPECT_LT(tf.GetPosition().x, 4.0f);
    EXPECT_TRUE(tween->IsActive());
    // The total is now 0.35 s for a 0.3 s tween. The overshoot must not carry past the target,
    // hence the exact comparison.
    Step(0.25f);
    EXPECT_EQ(tf.GetPosition(), Vector3(4, 0, 2));
    EXPECT_TRUE(tween->IsComplete());
    Step();
    // Completing a finished tween has no effect, so the count stays at one.
    tween->Complete();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens().GetActiveCount(), 0u);
}

TEST_F(TweenTest, CompletingJumpsToTheEndAndCallsBackOnce) {
    Transform& tf = MakeTarget();
    int completions = 0;
    // The arguments after the target are the height, the number of hops and the duration in
    // seconds.
    TweenHandle tween = Tweens().Jump(tf, {1, 0, 1}, 2.0f, 1, 0.3f);
    tween->OnComplete([&] { ++completions; });
    tween->Complete();
    tween->Complete();
    EXPECT_EQ(tf.GetPosition(), Vector3(1, 0, 1));
    Step(0.5f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AKilledTweenStopsWithoutItsCallback) {
    Transform& tf = MakeTarget();
    bool called = false;
    TweenHandle tween = Tweens().MoveY(tf, 0.5f, 0.3f);
    tween->OnComplete([&] { called = true; });
    Step(0.1f);
    // Taken part of the way up, because a killed tween leaves the object where it is instead of
    // jumping to the end or going back.
    const float y = tf.GetPosition().y;
    tween->Kill();
    Step(0.5f);
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(tf.GetPosition().y, y);
    tween->Complete();
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, AJumpRisesToItsHeightHalfWayBetweenEndsOfTheSameHeight) {
    Transform& tf = MakeTarget();
    TweenHandle tween = Tweens().Jump(tf, {2, 0, 0}, 2.0f, 1, 1.0f);
    // With linear easing the progress equals the share of time passed, which makes the heights
    // below easy to work out.
    tween->SetEase(Ease::Linear);
    Step(0.25f);
    // The path is a parabola, 4 * height * t * (1 - t): at t = 0.25 that is 4 * 2 * 0.25 * 0.75 =
    // 1.5, and at t = 0.5 it reaches 2.
    EXPECT_NEAR(tf.GetPosition().y, 1.5f, 1e-4);
    Step(0.25f);
    EXPECT_NEAR(tf.GetPosition().y, 2.0f, 1e-4);
    EXPECT_NEAR(tf.GetPosition().x, 1.0f, 1e-4);
    Step(0.25f);
    Step(0.25f);
    EXPECT_EQ(tf.GetPosition(), Vector3(2, 0, 0));
}

TEST_F(TweenTest, TwoJumpsTouchDownHalfWay) {
    Transform& tf = MakeTarget();
    Tweens().Jump(tf, {4, 0, 0}, 1.0f, 2, 1.0f)->SetEase(Ease::Linear);
    Step(0.25f);
    Step(0.25f);
    // Each of the two hops takes half of the second, so after 0.5 s the first has landed at half
    // the distance, x = 2.
    EXPECT_NEAR(tf.GetPosition().y, 0.0f, 1e-4);
    EXPECT_NEAR(tf.GetPosition().x, 2.0f, 1e-4);
}

TEST_F(TweenTest, RotationsReachTheirEulerAngles) {
    Transform& parent = MakeTarget();
    Transform& model = GetEngine().CreateObject("model", &parent.GetGameObject()).GetTransform();
    parent.SetEulerAngles({0, 180, 0});
    int completions = 0;
    Tweens().LocalRotate(model, {0, 0, 180}, 0.5f)->OnComplete([&] { ++completions; });
    _app->StepFor(0.6f);
    // Compares the angle between the rotations, since different Euler angles can describe the same
    // one. The parent's half turn must not matter to a local rotation.
    EXPECT_LT(Quaternion::Angle(model.GetLocalRotation(), Quaternion::Euler(0, 0, 180)), 0.01f);
    Tweens().Rotate(parent, {0, 90, 0}, 0.2f);
    Step(0.3f);
    EXPECT_NEAR(parent.GetEulerAngles().y, 90.0f, 0.01f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ACallbackMayStartTheNextTweenOfTheSameObject) {
    Transform& tf = MakeTarget();
    TweenHandle second;
    // The callback adds a tween while the manager is updating its tweens, so the manager must cope
    // with its collection growing at that moment.
    Tweens().Move(tf, {1, 0, 0}, 0.1f)->OnComplete([&] { second = Tweens().Move(tf, {1, 1, 0}, 0.1f); });
    Step(0.2f);
    ASSERT_TRUE(second);
    // The frame lasted 0.2 s, yet the second tween of 0.1 s is still active: it does not use up
    // the time left over from the first.
    EXPECT_TRUE(second->IsActive());
    Step(0.2f);
    EXPECT_EQ(tf.GetPosition(), Vector3(1, 1, 0));
}

TEST_F(TweenTest, TweensDieQuietlyWithTheirObject) {
    Transform& tf = MakeTarget();
    bool called = false;
    TweenHandle tween = Tweens().Move(tf, {1, 0, 0}, 1.0f);
    tween->OnComplete([&] { called = true; });
    tf.GetGameObject().Destroy();
    Step(0.1f);
    Step(2.0f);
    EXPECT_FALSE(called);
    // The handle stays usable after the object is gone and reports the tween as inactive.
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(Tweens().GetActiveCount(), 0u);
}

TEST_F(TweenTest, TweensFollowGameTimeNotRealTime) {
    Transform& tf = MakeTarget();
    // At scale zero a frame of a full second adds no game time, so the tween stays at its start.
    GetEngine().GetTime().SetTimeScale(0.0f);
    Tweens().Move(tf, {1, 0, 0}, 0.1f);
    Step(1.0f);
    EXPECT_EQ(tf.GetPosition(), Vector3(0, 0, 0));
    GetEngine().GetTime().SetTimeScale(1.0f);
    Step(0.2f);
    EXPECT_EQ(tf.GetPosition(), Vector3(1, 0, 0));
}

}  // namespace
