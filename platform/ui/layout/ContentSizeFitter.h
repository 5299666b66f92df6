#pragma once

#include "platform/engine/object/Component.h"

namespace platform {

// Sizes its own object to what its content asks for (its layout group or
// text), along the axes set to PreferredSize.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode GetHorizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode mode) { _horizontalFit = mode; }
    FitMode GetVerticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode mode) { _verticalFit = mode; }

    // "horizontalFit", "verticalFit": "Unconstrained" | "PreferredSize".
    void ApplyProperties(const JsonNode& properties) override;

private:
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace platform
