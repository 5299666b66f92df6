/*
 * Checks the camera maths with worked numbers and then the window manager in a running scene. The
 * formulas link frustum size, distance and field of view; the scale sizes and the viewport shrink
 * one axis so that the picture keeps its target aspect. The scene test changes the screen size of
 * the headless backend and steps the engine, and the camera's rectangle has to follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/render/Camera.h"
#include "tests/platform/headless/EngineFixture.h"
#include "ui/window/TeskCamera.h"
#include "ui/window/WindowManager.h"

using namespace platform;

namespace {

TEST(TeskCameraTest, FrustumFormulasAreInverseToEachOther) {
    EXPECT_NEAR(TeskCamera::GetFrustumHeight(60.0f, 10.0f),
                2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f), 1e-4);
    // The height is 2 * distance * tan(fov / 2): for 90 degrees at distance 5 that is 2 * 5 * 1 =
    // 10. The distance and field of view checks below turn the same numbers round.
    EXPECT_NEAR(TeskCamera::GetFrustumHeight(90.0f, 5.0f), 10.0f, 1e-4);
    EXPECT_FLOAT_EQ(TeskCamera::GetFrustumWidth(10.0f, 1.5f), 15.0f);
    EXPECT_NEAR(TeskCamera::GetDistance(90.0f, 10.0f), 5.0f, 1e-4);
    EXPECT_NEAR(TeskCamera::GetFieldOfView(10.0f, 5.0f), 90.0f, 1e-3);
    // Goes from angle to height and back, so an error in one formula shows even where no expected
    // value is written down.
    for (float fov : {30.0f, 60.0f, 75.0f}) {
        const float height = TeskCamera::GetFrustumHeight(fov, 8.0f);
        EXPECT_NEAR(TeskCamera::GetFieldOfView(height, 8.0f), fov, 1e-3);
        EXPECT_NEAR(TeskCamera::GetDistance(fov, height), 8.0f, 1e-3);
    }
}

TEST(TeskCameraTest, ScaleSizesFollowTheScreenAgainstTheTarget) {
    struct Case {
        float screenAspect;
        float w;
        float h;
    };
    const float target = 16.0f / 9.0f;
    // The shorter axis is the ratio of the aspects. For 4:3 the height is 1.3333 / 1.7778 = 0.75;
    // for 21:9 the width is 1.7778 / 2.3333 = 0.7619.
    for (const Case& c : {Case{4.0f / 3.0f, 1.0f, 0.75f}, Case{16.0f / 9.0f, 1.0f, 1.0f},
                          Case{21.0f / 9.0f, 0.7619048f, 1.0f}}) {
        float w = 0;
        float h = 0;
        TeskCamera::CalcScaleSize(c.screenAspect, target, w, h);
        EXPECT_NEAR(w, c.w, 1e-5) << c.screenAspect;
        EXPECT_NEAR(h, c.h, 1e-5) << c.screenAspect;
    }
}

TEST(TeskCameraTest, TheFieldOfViewWidensOnlyForNarrowerScreens) {
    const float target = 16.0f / 9.0f;
    // A screen wider than the target keeps the base angle of 60 degrees.
    EXPECT_NEAR(TeskCamera::GetFovFollowScreenAspect(21.0f / 9.0f, target, 60.0f, 8.0f), 60.0f, 1e-4);
    const float fov43 = TeskCamera::GetFovFollowScreenAspect(4.0f / 3.0f, target, 60.0f, 8.0f);
    // The frustum is 4/3 as tall, so the horizontal extent stays that of 16:9.
    EXPECT_NEAR(TeskCamera::GetFrustumHeight(fov43, 8.0f), TeskCamera::GetFrustumHeight(60.0f, 8.0f) / 0.75f,
                1e-3);
    // 2 * atan(tan(30) / 0.75) comes to about 75.18 degrees.
    EXPECT_NEAR(fov43, 75.1785f, 1e-3);
}

TEST(WindowManagerTest, TheViewportKeepsTheTargetAspect) {
    struct Case {
        float width;
        float height;
        Rect expected;
    };
    // The unused part is split evenly into two bars. At 1024 x 768 the picture takes 0.75 of the
    // height, and the remaining 0.25 gives an offset of 0.125. At 1080 x 1920 it takes 0.5625 /
    // 1.7778 = 0.3164, with 0.3418 on either side.
    const Case cases[] = {
        {1024, 768, {0, 0.125f, 1, 0.75f}},
        {2333, 1000, {0.1190319f, 0, 0.7619362f, 1}},
        {1920, 1080, {0, 0, 1, 1}},
        {1080, 1920, {0, 0.3417969f, 1, 0.3164062f}},
    };
    for (const Case& c : cases) {
        const Rect viewport =
            WindowManager::CalcViewportRect(c.width, c.height, WindowManager::kDefaultAspectRatio);
        EXPECT_TRUE(viewport.ApproxEquals(c.expected, 1e-4f))
            << c.width << "x" << c.height << " gives " << viewport.x << " " << viewport.y << " "
            << viewport.width << " " << viewport.height;
    }
    // A screen without a size has no aspect to divide by; the answer is the full rectangle.
    EXPECT_EQ(WindowManager::CalcViewportRect(0, 0, 1.7f), Rect(0, 0, 1, 1));
}

class WindowManagerSceneTest : public EngineFixture {};

TEST_F(WindowManagerSceneTest, TheMainCameraIsFittedAtStartAndOnEveryResize) {
    GameObject& cameraObject = GetEngine().CreateObject("Main Camera");
    cameraObject.SetTag(Camera::kMainCameraTag);
    Camera& camera = cameraObject.AddComponent<Camera>();
    // The size is set before the first step, so the manager already finds it when it starts.
    Backend().SetScreenSize(1024, 768);
    GetEngine().CreateObject("WindowManager").AddComponent<WindowManager>();
    Step();
    EXPECT_TRUE(camera.GetRect().ApproxEquals({0, 0.125f, 1, 0.75f}));
    // Only the backend is told of the new size. The manager has to notice it by itself during the
    // step.
    Backend().SetScreenSize(2333, 1000);
    Step();
    EXPECT_TRUE(camera.GetRect().ApproxEquals({0.1190319f, 0, 0.7619362f, 1}, 1e-4f));
    EXPECT_NEAR(TeskCamera::GetScreenAspect(), 2.333f, 1e-3);
    float w = 0;
    float h = 0;
    // The static helper works from the current screen, so its width must agree with the viewport
    // width above.
    TeskCamera::CalcScaleSizeFromScreenReso(WindowManager::kDefaultAspectRatio, w, h);
    EXPECT_NEAR(w, 0.7619362f, 1e-4);
    EXPECT_FLOAT_EQ(h, 1.0f);
}

}  // namespace
