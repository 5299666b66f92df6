/*
 * Reads the fit mode of each axis from template properties.
 */
#include "platform/ui/layout/ContentSizeFitter.h"

#include "platform/ui/UiProps.h"

namespace platform {

void ContentSizeFitter::ApplyProperties(const JsonNode& properties) {
    // One reader serves both axes, so they accept the same names; each passes its own current mode
    // as the fallback.
    const auto read = [&](const char* key, FitMode defVal) {
        return GetEnumProp(
            properties, key,
            {{"Unconstrained", FitMode::Unconstrained}, {"PreferredSize", FitMode::PreferredSize}}, defVal);
    };
    _horizontalFit = read("horizontalFit", _horizontalFit);
    _verticalFit = read("verticalFit", _verticalFit);
}

}  // namespace platform
