#pragma once

#include <cstdint>

// Bitmask of the sides the computer plays even when they belong to the human.
enum class ThaiChessAIPlayer : int32_t { None = 0, Player1 = 1, Player2 = 2, Both = 3 };
