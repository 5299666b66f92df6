/*
 * Reads an image's template properties on top of the shared graphic ones and turns a sprite path
 * into a sprite.
 */
#include "platform/ui/graphic/Image.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"

namespace platform {

void Image::ApplyProperties(const JsonNode& properties) {
    Graphic::ApplyProperties(properties);
    _preserveAspect = TemplateProps::GetBool(properties, "preserveAspect", _preserveAspect);
    const std::string spritePath = TemplateProps::GetString(properties, "sprite");
    // Without a path the current sprite stays.
    if (spritePath.empty()) return;
    if (auto texture = GetEngine().GetResources().LoadTexture(spritePath)) {
        // The pivot is the middle of the texture.
        _sprite = Sprite::Create(texture, {0.5f, 0.5f});
    } else {
        // A failed load also keeps the current sprite, and the error names the object.
        GetEngine().ReportError("missing sprite " + spritePath + " in " + GetGameObject().GetName());
        TemplateAudit::NoteUnresolved("sprite", spritePath);
    }
}

}  // namespace platform
