/*
 * Checks the built-in meshes that the drawer looks up by name: their winding, size, number of
 * triangles and texture coordinates. The shapes are centred on the origin and one unit wide, which
 * the checks on positions and coordinates build on.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/render/MeshLibrary.h"

using namespace platform;

namespace {

// The drawer keeps a triangle when it is wound clockwise as seen from the
// side its normal points to; every mesh must be built that way, or faces go
// missing (or the far side shows through).
TEST(MeshLibraryTest, EveryTriangleFacesAlongItsNormal) {
    const MeshLibrary meshes;
    for (const char* name : {"Quad", "Cube", "Billboard"}) {
        const Mesh* mesh = meshes.Find(name);
        ASSERT_NE(mesh, nullptr) << name;
        ASSERT_FALSE(mesh->triangles.empty()) << name;
        for (const MeshTriangle& t : mesh->triangles) {
            // The cross product of two edges points to the side given by the winding, so a
            // positive dot product with the normal means that both agree.
            const Vector3 cross =
                Vector3::Cross(t.position[1] - t.position[0], t.position[2] - t.position[0]);
            EXPECT_GT(Vector3::Dot(cross, t.normal), 0.0f) << name;
            EXPECT_NEAR(t.normal.Magnitude(), 1.0f, 1e-5f) << name;
        }
    }
}

TEST(MeshLibraryTest, ShapesHaveTheirSizesAndSides) {
    const MeshLibrary meshes;
    const Mesh* cube = meshes.Find("Cube");
    ASSERT_NE(cube, nullptr);
    int sides[6] = {};
    for (const MeshTriangle& t : cube->triangles) {
        for (const Vector3& p : t.position) {
            // A point lies on the surface of the unit cube when its largest coordinate, sign
            // aside, is 0.5.
            EXPECT_NEAR(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 0.5f, 1e-6f);
        }
        const Vector3& n = t.normal;
        // Sorts each triangle by the axis its normal follows; whatever matches none of the first
        // five counts as the negative z side.
        const int side = n.x > 0.5f    ? 0
                         : n.x < -0.5f ? 1
                         : n.y > 0.5f  ? 2
                         : n.y < -0.5f ? 3
                         : n.z > 0.5f  ? 4
                                       : 5;
        ++sides[side];
    }
    for (int count : sides) EXPECT_EQ(count, 8);  // 2 x 2 cells of two triangles

    const Mesh* quad = meshes.Find("Quad");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->triangles.size(), 128u);
    EXPECT_FALSE(quad->billboard);
    for (const MeshTriangle& t : quad->triangles) EXPECT_EQ(t.normal, Vector3(0, 0, -1));
    EXPECT_TRUE(meshes.Find("Billboard")->billboard);
    EXPECT_EQ(meshes.Find("Teapot"), nullptr);
}

TEST(MeshLibraryTest, TextureCoordinatesCoverThePictureOnceWithTheTopUp) {
    const MeshLibrary meshes;
    const Mesh* quad = meshes.Find("Quad");
    ASSERT_NE(quad, nullptr);
    for (const MeshTriangle& t : quad->triangles) {
        for (int k = 0; k < 3; ++k) {
            // Position and texture coordinate differ by 0.5 only: the corner (-0.5, -0.5) maps to
            // (0, 0) and (0.5, 0.5) to (1, 1), so the second coordinate grows upwards.
            EXPECT_NEAR(t.uv[k].x, t.position[k].x + 0.5f, 1e-6f);
            EXPECT_NEAR(t.uv[k].y, t.position[k].y + 0.5f, 1e-6f);
        }
    }
}

}  // namespace
