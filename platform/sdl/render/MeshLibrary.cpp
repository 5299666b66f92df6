#include "platform/sdl/render/MeshLibrary.h"

namespace platform {

namespace {

// A square face split into cells x cells, spanned by `right` and `up` from
// its centre, facing away from right x up (clockwise from the front).
void AddFace(Mesh& mesh, const Vector3& center, const Vector3& right, const Vector3& up, int cells) {
    const Vector3 normal = Vector3::Cross(up, right).Normalized();
    const float step = 1.0f / static_cast<float>(cells);
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const float u0 = static_cast<float>(i) * step;
            const float v0 = static_cast<float>(j) * step;
            const float u1 = u0 + step;
            const float v1 = v0 + step;
            auto at = [&](float u, float v) { return center + right * (u - 0.5f) + up * (v - 0.5f); };
            // Bottom-left, top-left, top-right; bottom-left, top-right, bottom-right.
            mesh.triangles.push_back(
                {{at(u0, v0), at(u0, v1), at(u1, v1)}, {{u0, v0}, {u0, v1}, {u1, v1}}, normal});
            mesh.triangles.push_back(
                {{at(u0, v0), at(u1, v1), at(u1, v0)}, {{u0, v0}, {u1, v1}, {u1, v0}}, normal});
        }
    }
}

}  // namespace

MeshLibrary::MeshLibrary() {
    const Vector3 x = Vector3::Right();
    const Vector3 y = Vector3::Up();
    const Vector3 z = Vector3::Forward();

    Mesh quad;
    AddFace(quad, Vector3::Zero(), x, y, 8);
    _meshes.emplace("Quad", std::move(quad));

    Mesh cube;
    AddFace(cube, z * -0.5f, x, y, 2);   // front (-Z)
    AddFace(cube, z * 0.5f, -x, y, 2);   // back (+Z)
    AddFace(cube, x * 0.5f, z, y, 2);    // right (+X)
    AddFace(cube, x * -0.5f, -z, y, 2);  // left (-X)
    AddFace(cube, y * 0.5f, x, z, 2);    // top (+Y)
    AddFace(cube, y * -0.5f, x, -z, 2);  // bottom (-Y)
    _meshes.emplace("Cube", std::move(cube));

    Mesh billboard;
    AddFace(billboard, Vector3::Zero(), x, y, 1);
    billboard.billboard = true;
    _meshes.emplace("Billboard", std::move(billboard));
}

const Mesh* MeshLibrary::Find(std::string_view name) const {
    const auto it = _meshes.find(name);
    return it == _meshes.end() ? nullptr : &it->second;
}

}  // namespace platform
