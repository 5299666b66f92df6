/*
 * Turns a log level into text by testing it against a table of single bits, whose order sets the
 * order of the names.
 */
#include "framework/log/LogLevel.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int32_t, const char*>, 5> kBitNames{{
    {1, "Debug"},
    {2, "Info"},
    {4, "Warning"},
    {8, "Error"},
    {16, "Test"},
}};

}  // namespace

std::string LogLevelName(LogLevel level) {
    const auto value = static_cast<int32_t>(level);
    if (value == 0) return "None";
    if (value == -1) return "All";
    std::string names;
    int32_t rest = value;
    for (const auto& [bit, name] : kBitNames) {
        if ((value & bit) == 0) continue;
        if (!names.empty()) names += ", ";
        names += name;
        rest &= ~bit;
    }
    // One unnamed bit discards the collected names: 5 gives "Debug, Warning", but 33 gives "33".
    if (rest != 0) return std::to_string(value);
    return names;
}
