#pragma once

#include <cstdint>
#include <string>

#include "data/common/TCMMsgId.h"

// The id's name for log lines; the decimal number for a value without a name.
inline std::string TCMMsgIdText(uint8_t id) {
    const std::string_view name = TCMMsgIdName(id);
    return name.empty() ? std::to_string(id) : std::string(name);
}
