// The renderer's projection must be the engine camera's: a click, turned
// into a ray by the camera, has to meet what the renderer drew there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/sdl/render/ViewProjection.h"

using namespace platform;

namespace {

// One camera set-up. The viewport is given as fractions of the window, with y counted from the
// bottom; the name labels failures and becomes part of the test's name.
struct CameraCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    Rect viewport;
};

class ViewProjectionTest : public ::testing::TestWithParam<CameraCase> {
protected:
    // Static because the constructor calls it while initialising headless, before the fixture's
    // members exist.
    static HeadlessOptions Options() {
        HeadlessOptions options;
        options.width = 1280;
        options.height = 720;
        return options;
    }

    ViewProjectionTest() : headless(Options()) {
        GameObject& object = headless.GetEngine().CreateObject("Camera");
        camera = &object.AddComponent<Camera>();
        headless.Step();
    }

    HeadlessEngine headless;
    Camera* camera = nullptr;
};

TEST_P(ViewProjectionTest, PointsLandWhereTheCameraPutsThemAndRaysComeBackThroughThem) {
    const CameraCase& c = GetParam();
    camera->GetTransform().SetPosition(c.position);
    camera->GetTransform().SetEulerAngles(c.euler);
    camera->SetFieldOfView(c.fov);
    camera->SetRect(c.viewport);
    // Built after the camera has been posed, so that it sees this case's position, angles and
    // rectangle.
    const ViewProjection view(*camera, 1280, 720);

    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            // An 8 by 8 grid of points from -3.5 to 3.5 on the x and z axes. The height cycles
            // through 0, 0.3 and 0.6 with x, so points off the ground plane are checked too.
            const Vector3 world(static_cast<float>(x) - 3.5f, 0.3f * static_cast<float>(x % 3),
                                static_cast<float>(y) - 3.5f);
            const Vector3 expected = camera->WorldToScreenPoint(world);
            const Vector2 drawn = view.WorldToScreen(world);
            EXPECT_NEAR(drawn.x, expected.x, 1e-2f) << c.name;
            EXPECT_NEAR(drawn.y, expected.y, 1e-2f) << c.name;
            EXPECT_NEAR(view.ToView(world).z, expected.z, 1e-3f) << c.name;
            // SDL counts rows from the top.
            EXPECT_NEAR(view.ViewToSdl(view.ToView(world)).y, 720.0f - expected.y, 1e-2f);

            const Ray ray = camera->ScreenPointToRay(drawn);
            const Vector3 toPoint = (world - ray.origin).Normalized();
            // For unit vectors, a dot product above 0.99999 means they are within about a quarter
            // of a degree of each other.
            EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0.99999f) << c.name << " at " << x << "," << y;
        }
    }
}

TEST_P(ViewProjectionTest, TheViewportInSdlCoordinatesIsFlippedVertically) {
    const CameraCase& c = GetParam();
    camera->SetRect(c.viewport);
    const ViewProjection view(*camera, 1280, 720);
    const SDL_Rect viewport = view.GetSdlViewport();
    EXPECT_EQ(viewport.x, static_cast<int>(std::lround(c.viewport.x * 1280)));
    // The right edge is rounded and the width follows from it, so that both edges fall on whole
    // pixels. For pillarbox the left edge is 152.32, rounded to 152, and the right 1127.68,
    // rounded to 1128, which gives 976; rounding the width alone would give 975.
    EXPECT_EQ(viewport.w,
              static_cast<int>(std::lround((c.viewport.x + c.viewport.width) * 1280)) - viewport.x);
    // The engine's bottom edge becomes y + h here: for letterbox 0.125 * 720 = 90, so the SDL
    // rectangle ends at row 630.
    EXPECT_EQ(viewport.y + viewport.h, 720 - static_cast<int>(std::lround(c.viewport.y * 720)));
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, ViewProjectionTest,
    ::testing::Values(CameraCase{"player1", {0, 8, -2.4f}, {76, 0, 0}, 60, {0, 0, 1, 1}},
                      CameraCase{"player2", {0, 8, 2.4f}, {76, 180, 0}, 60, {0, 0, 1, 1}},
                      CameraCase{"letterbox", {0, 8, -2.4f}, {76, 0, 0}, 60, {0, 0.125f, 1, 0.75f}},
                      CameraCase{"pillarbox", {0, 8, -2.4f}, {76, 0, 0}, 48, {0.119f, 0, 0.762f, 1}},
                      CameraCase{"rolled", {1, 6, -5}, {40, 15, 10}, 70, {0.18f, 0.36f, 0.64f, 0.64f}}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

}  // namespace
