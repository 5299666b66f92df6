#pragma once

#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace platform {

// A triangle in the mesh's own space, wound clockwise as seen from its front
// side. Texture coordinates have v = 0 at the bottom of the picture.
struct MeshTriangle {
    Vector3 position[3];
    Vector2 uv[3];
    Vector3 normal;
};

struct Mesh {
    std::vector<MeshTriangle> triangles;
    // A billboard is one quad turned to face the camera when drawn (see
    // SceneDrawer); its triangles describe the quad facing -Z.
    bool billboard = false;
};

}  // namespace platform
