/*
 * Converts version numbers from and to dotted text and orders them. Parsing does not report
 * errors: unreadable input turns into zeros, so a caller cannot tell it from a real 0.
 */
#include "framework/util/TeskVersion.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "framework/util/TeskParse.h"

TeskVersion TeskVersion::ParseFromStr(std::string_view versionStr) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Keeps empty parts: "1..2" splits into three and gives 1.0.2, while "1.2" has only two and
    // gives 0.0.0.
    while (true) {
        const size_t dot = versionStr.find('.', start);
        parts.push_back(
            versionStr.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 3) return {};
    return {TeskParse::ToInt32(parts[0]).value_or(0), TeskParse::ToInt32(parts[1]).value_or(0),
            TeskParse::ToInt32(parts[2]).value_or(0)};
}

std::string TeskVersion::ConvertToStr() const {
    return fmt::format("{0}.{1}.{2}", _major, _minor, _revision);
}

int32_t TeskVersion::CompareTo(const TeskVersion& otherVer) const {
    // Subtracting in 64 bits avoids overflow: 2147483647 minus -1 is 2147483648, which the clamp
    // below turns into 2147483647.
    int64_t diff = int64_t(_major) - otherVer._major;
    if (diff == 0) diff = int64_t(_minor) - otherVer._minor;
    if (diff == 0) diff = int64_t(_revision) - otherVer._revision;
    return static_cast<int32_t>(
        std::clamp<int64_t>(diff, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
