/*
 * Reads the outline's colour and distance from template properties, passing the current values as
 * fallbacks.
 */
#include "platform/ui/graphic/Outline.h"

#include "platform/engine/resource/TemplateProps.h"

namespace platform {

void Outline::ApplyProperties(const JsonNode& properties) {
    _effectColor = TemplateProps::GetColor(properties, "effectColor", _effectColor);
    _effectDistance = TemplateProps::GetVector2(properties, "effectDistance", _effectDistance);
}

}  // namespace platform
