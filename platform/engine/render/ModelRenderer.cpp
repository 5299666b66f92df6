/*
 * Configures a renderer from a JSON node. Each member of "material" is sorted by the JSON type of
 * its value, so a member of an unhandled type, such as a boolean, changes nothing.
 */
#include "platform/engine/render/ModelRenderer.h"

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"

namespace platform {

void ModelRenderer::ApplyProperties(const JsonNode& properties) {
    // The current mesh is the default, so a node without "mesh" leaves it as it was.
    _mesh = TemplateProps::GetString(properties, "mesh", _mesh);
    TemplateAudit::NoteRead(properties, "material");
    const JsonNode* material = TeskJson::Find(properties, "material");
    if (!material || !material->is_object()) return;
    for (const auto& [key, value] : material->items()) {
        if (key == "shader") {
            if (value.is_string()) _material.SetShaderName(value.get<std::string>());
        } else if (value.is_string()) {
            // A failed load gives nullptr, which still replaces the texture held under this key.
            _material.SetTexture(key, GetEngine().GetResources().LoadTexture(value.get<std::string>()));
        } else if (value.is_number()) {
            _material.SetFloat(key, value.get<float>());
        } else if (value.is_array()) {
            _material.SetColor(key, TemplateProps::GetColor(*material, key, Color::White()));
        }
    }
}

}  // namespace platform
