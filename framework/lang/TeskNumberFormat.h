#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/lang/TeskText.h"

// Formats one value of a text placeholder by its format string (the part
// after ':'), the way .NET format strings read:
//   ""         shortest text of the value
//   "Dn"       integer with at least n digits
//   "Fn" "Nn"  n decimals (default 2), "N" with "," grouping
//   "Xn" "xn"  integer in hexadecimal with at least n digits
//   "G"        as ""
//   otherwise a picture ("0", "#,##0.00", "+#;-#;+0").
// Texts ignore the format. Fractions round half away from zero. None when
// the format is unknown or does not apply to the value.
class TeskNumberFormat {
public:
    static std::optional<std::string> Format(const TeskTextArg& value, std::string_view format);
};
