#pragma once

#include <cstdint>

// The three tabs of the friends panel.
enum class FriendsTab : int32_t { None = 0, Friends = 1, Request = 2, Block = 3 };
