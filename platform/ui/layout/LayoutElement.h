#pragma once

#include "platform/engine/object/Component.h"

namespace platform {

// Overrides the size a layout group gives its object (a negative value:
// no override), or keeps the object out of the layout.
class LayoutElement : public Component {
public:
    float GetPreferredWidth() const { return _preferredWidth; }
    void SetPreferredWidth(float width) { _preferredWidth = width; }
    float GetPreferredHeight() const { return _preferredHeight; }
    void SetPreferredHeight(float height) { _preferredHeight = height; }
    bool GetIgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore) { _ignoreLayout = ignore; }

    // "preferredWidth", "preferredHeight", "ignoreLayout".
    void ApplyProperties(const JsonNode& properties) override;

private:
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    bool _ignoreLayout = false;
};

}  // namespace platform
