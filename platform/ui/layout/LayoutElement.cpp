/*
 * Each field passes its current value as the fallback, so a template needs to name only the
 * settings it wants to change.
 */
#include "platform/ui/layout/LayoutElement.h"

#include "platform/engine/resource/TemplateProps.h"

namespace platform {

void LayoutElement::ApplyProperties(const JsonNode& properties) {
    _preferredWidth = TemplateProps::GetFloat(properties, "preferredWidth", _preferredWidth);
    _preferredHeight = TemplateProps::GetFloat(properties, "preferredHeight", _preferredHeight);
    _ignoreLayout = TemplateProps::GetBool(properties, "ignoreLayout", _ignoreLayout);
}

}  // namespace platform
