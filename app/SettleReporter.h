#pragma once

// Scene controllers report settling through the engine's interface; this
// header stays for the code that included it from here.
#include "platform/engine/scene/SettleReporter.h"

using platform::SettleReporter;
