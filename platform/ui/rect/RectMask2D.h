#pragma once

#include "platform/engine/object/Component.h"

// Clips what is below its object to its object's rectangle, for drawing and
// for pointer hits (scroll views' viewports).
class RectMask2D : public Component {};
