#pragma once

#include "platform/engine/object/Component.h"

namespace platform {

// Clips what is below its object to its object's rectangle, for drawing and
// for pointer hits (scroll views' viewports).
class RectMask2D : public Component {};

}  // namespace platform
