/*
 * Finds an option inside one command-line word and converts the text after it; the overloads share
 * one search helper and differ in how they read the rest.
 */
#include "framework/util/TeskCmdUtil.h"

#include <optional>

#include "framework/util/TeskParse.h"

namespace {

// An option at the very end gives an empty view, which is distinct from no value. The view points
// into cmdPart.
std::optional<std::string_view> RestAfter(std::string_view cmdPart, std::string_view option) {
    const size_t pos = cmdPart.find(option);
    if (pos == std::string_view::npos) return std::nullopt;
    return cmdPart.substr(pos + option.size());
}

}  // namespace

bool TeskCmdUtil::TryParseCmdOption(std::string_view cmdPart, std::string_view option, int32_t& val) {
    // Reset first, so both failure exits leave 0.
    val = 0;
    const auto rest = RestAfter(cmdPart, option);
    if (!rest) return false;
    const auto parsed = TeskParse::ToInt32(*rest);
    if (!parsed) return false;
    val = *parsed;
    return true;
}

bool TeskCmdUtil::TryParseCmdOption(std::string_view cmdPart, std::string_view option, std::string& val) {
    const auto rest = RestAfter(cmdPart, option);
    val = rest ? std::string(*rest) : std::string();
    return rest.has_value();
}

bool TeskCmdUtil::TryParseCmdOption(std::string_view cmdPart, std::string_view option, bool& val) {
    const auto rest = RestAfter(cmdPart, option);
    val = rest && *rest == "1";
    return rest.has_value();
}
