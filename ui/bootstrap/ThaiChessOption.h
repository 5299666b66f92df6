#pragma once

#include "platform/engine/object/PersistentSingleton.h"

// An empty persistent holder that a scene may carry; nothing creates it.
class ThaiChessOption : public platform::PersistentSingleton<ThaiChessOption> {};
