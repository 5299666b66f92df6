#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads an option from one command-line word, for example "-port=7530" with
// the option "-port=". Each form finds the first occurrence of `option` in
// `cmdPart` and reads the rest of `cmdPart` after it; when `option` does not
// occur, `val` is reset (0, "" or false) and the result is false.
class TeskCmdUtil {
public:
    // True when the rest parses as an int32.
    static bool TryParseCmdOption(std::string_view cmdPart, std::string_view option, int32_t& val);
    // `val` is the rest; true when the option occurs.
    static bool TryParseCmdOption(std::string_view cmdPart, std::string_view option, std::string& val);
    // `val` is whether the rest is exactly "1"; true when the option occurs.
    static bool TryParseCmdOption(std::string_view cmdPart, std::string_view option, bool& val);
};
