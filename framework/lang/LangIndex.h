#pragma once

#include <cstdint>

// The client's languages; the code of an index is the member's name.
enum class LangIndex : int32_t {
    en = 0,
    th = 1,
};
