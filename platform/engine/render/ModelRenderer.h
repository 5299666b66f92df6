#pragma once

#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/render/Material.h"

namespace platform {

// Draws a mesh with its own material at its object's placement. The mesh is
// a name the renderer resolves ("Cube", "Quad", or a mesh resource path).
class ModelRenderer : public Component {
public:
    const std::string& GetMesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    void SetMaterial(const Material& material) { _material = material; }

    // "mesh": name; "material": {"shader": name, then per property a texture
    // resource path (string), a number, or a colour [r, g, b, a]}.
    void ApplyProperties(const JsonNode& properties) override;

private:
    std::string _mesh = "Cube";
    Material _material;
};

}  // namespace platform
