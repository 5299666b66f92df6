/*
 * Checks ray casting from a camera against box colliders. The fixture sets up a camera that looks
 * along +z from the origin, AddBox places boxes in front of it, and the tests compare rays and
 * hits with values worked out by hand. Changes to transforms, enabled flags and active states show
 * in the next Raycast without a Step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "tests/platform/headless/EngineFixture.h"

using namespace platform;

namespace {

class PhysicsTest : public EngineFixture {
protected:
    // The base class goes first because it builds the engine in which the camera is created.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& cameraObject = GetEngine().CreateObject("Main Camera");
        cameraObject.SetTag(Camera::kMainCameraTag);
        _camera = &cameraObject.AddComponent<Camera>();
    }

    // The position is the box's centre: with the default size of 1, a box at z = 5 reaches from
    // 4.5 to 5.5.
    BoxCollider& AddBox(const std::string& name, const Vector3& position,
                        const Vector3& size = Vector3::One()) {
        GameObject& object = GetEngine().CreateObject(name);
        object.GetTransform().SetPosition(position);
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    // The middle of a 1920 x 1080 screen, the size these tests take for granted.
    Ray CenterRay() const { return _camera->ScreenPointToRay({960, 540}); }

    // Owned by the engine, so it is valid from SetUp until TearDown resets the engine.
    Camera* _camera = nullptr;
};

TEST_F(PhysicsTest, TheRayThroughTheScreenCentreRunsAlongTheViewAxis) {
    const Ray ray = CenterRay();
    EXPECT_NEAR(ray.direction.x, 0, 1e-6);
    EXPECT_NEAR(ray.direction.y, 0, 1e-6);
    EXPECT_NEAR(ray.direction.z, 1, 1e-6);
    // The ray starts on the near plane, not at the camera, which matters for the distances it
    // reports.
    EXPECT_NEAR(ray.origin.z, _camera->GetNearClipPlane(), 1e-6);
    EXPECT_FLOAT_EQ(_camera->GetAspect(), 1920.0f / 1080.0f);
}

TEST_F(PhysicsTest, TheTopEdgeRayOpensAtHalfTheFieldOfView) {
    const Ray ray = _camera->ScreenPointToRay({960, 1080});
    // The angle above the view axis: the upper half of a 60 degree vertical field of view.
    const float angle = std::atan2(ray.direction.y, ray.direction.z) * 180.0f / 3.14159265f;
    EXPECT_NEAR(angle, 30.0f, 1e-3);
    // The way back: a point 7 units along the ray must project onto the pixel the ray came from.
    const Vector3 screen = _camera->WorldToScreenPoint(ray.GetPoint(7.0f));
    EXPECT_NEAR(screen.x, 960, 1e-2);
    EXPECT_NEAR(screen.y, 1080, 1e-2);
}

TEST_F(PhysicsTest, TheRayFollowsTheCameraPlacementAndViewport) {
    _camera->GetTransform().SetPosition({0, 8, -2.4f});
    _camera->GetTransform().SetEulerAngles({76, 0, 0});
    // The viewport covers the heights 135 to 945 of 1080, whose middle is again 540.
    _camera->SetRect({0, 0.125f, 1, 0.75f});
    // The centre of the viewport is still the centre of the screen here.
    const Ray ray = _camera->ScreenPointToRay({960, 540});
    // Pitching the camera by 76 degrees turns it downwards, hence the minus sign.
    EXPECT_NEAR(ray.direction.y, -std::sin(76.0f * 3.14159265f / 180.0f), 1e-5);
    AddBox("board", {0, 0, 0}, {8, 0.02f, 8});
    const auto hit = GetEngine().GetPhysics().Raycast(ray);
    ASSERT_TRUE(hit);
    // The board is 0.02 thick and centred on 0, so the ray from above meets its top at 0.01.
    EXPECT_NEAR(hit->point.y, 0.01f, 1e-4);
}

TEST_F(PhysicsTest, TheNearestEnabledColliderOnAnActiveObjectIsHit) {
    BoxCollider& near = AddBox("near", {0, 0, 5});
    BoxCollider& middle = AddBox("middle", {0, 0, 10});
    BoxCollider& far = AddBox("far", {0, 0, 15});
    // Closest to the camera, but it covers x from 2.5 to 3.5 and the ray runs at x = 0.
    AddBox("aside", {3, 0, 3});

    auto hit = GetEngine().GetPhysics().Raycast(CenterRay());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-4);
    EXPECT_NEAR(hit->distance, 4.5f - _camera->GetNearClipPlane(), 1e-4);

    // Two different reasons to be skipped: a disabled collider and an inactive object. That leaves
    // the farthest box as the single hit.
    near.SetEnabled(false);
    middle.GetGameObject().SetActive(false);
    hit = GetEngine().GetPhysics().Raycast(CenterRay());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &far);
    EXPECT_EQ(GetEngine().GetPhysics().RaycastAll(CenterRay()).size(), 1u);

    near.SetEnabled(true);
    EXPECT_EQ(GetEngine().GetPhysics().Raycast(CenterRay())->collider, &near);
    // A reach of 3 ends before the front face at z = 4.5.
    EXPECT_FALSE(GetEngine().GetPhysics().Raycast(CenterRay(), 3.0f));
}

TEST_F(PhysicsTest, BoxesTurnAndScaleWithTheirObject) {
    // Covers x from 1.5 to 2.5, beside the ray at x = 0. Scaled by 5 it covers -0.5 to 4.5 and is
    // hit; turned, it is 1 wide along x again and is missed.
    BoxCollider& box = AddBox("stretched", {2.0f, 0, 6});
    // Missed while the box is 1 wide; hit once stretched to 5 along x.
    EXPECT_FALSE(GetEngine().GetPhysics().Raycast(CenterRay()));
    box.GetTransform().SetLocalScale({5, 1, 1});
    ASSERT_TRUE(GetEngine().GetPhysics().Raycast(CenterRay()));
    // Turned a quarter about y, the long side lies along z instead.
    box.GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(GetEngine().GetPhysics().Raycast(CenterRay()));
}

TEST_F(PhysicsTest, DestroyedCollidersLeaveThePhysicsList) {
    BoxCollider& box = AddBox("gone", {0, 0, 5});
    box.GetGameObject().Destroy();
    // A destroyed collider is ignored at once, but it leaves the list only when the frame ends.
    EXPECT_FALSE(GetEngine().GetPhysics().Raycast(CenterRay()));
    Step();
    EXPECT_EQ(GetEngine().GetPhysics().GetColliderCount(), 0u);
}

}  // namespace
