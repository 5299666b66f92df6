#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/sdl/render/Mesh.h"

namespace platform {

// The meshes models name, built once:
//   "Quad"       a 1 x 1 square in the XY plane facing -Z (turn it 90 degrees
//                about X to lay it face up), split into 8 x 8 cells so that
//                its texture keeps its shape under perspective;
//   "Cube"       a 1 x 1 x 1 box centred on its origin, the texture on each face;
//   "Billboard"  a 1 x 1 picture centred on its origin that always faces the
//                camera: upright while its object's up axis points up the
//                screen, turned with it, and seen mirrored from behind.
class MeshLibrary {
public:
    MeshLibrary();
    // nullptr for a name that is not one of the above.
    const Mesh* Find(std::string_view name) const;

private:
    std::map<std::string, Mesh, std::less<>> _meshes;
};

}  // namespace platform
