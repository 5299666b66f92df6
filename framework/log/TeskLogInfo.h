#pragma once

#include <cstdint>
#include <string>

#include "framework/json/TeskJsonFwd.h"

// Log settings, the "logInfo" member of the application configuration.
class TeskLogInfo {
public:
    // Directory of the log files; "" becomes "Logs/" when the settings are applied.
    std::string dirPath;
    // Mask of the LogLevel bits to write; 0 writes nothing.
    int32_t logFlag = 0;
    // Append to an existing file of the same name instead of truncating it.
    bool isAppend = false;
    // Rotation interval in milliseconds; 0 or less keeps one file.
    int32_t newFileIntv = 0;

    // Reads "dirPath", "logFlag", "isAppend" (0 or 1) and "newFileIntv"; a
    // missing member keeps its default, a node that is not an object gives
    // all defaults.
    static TeskLogInfo CreateFromJson(const JsonNode& node);
    JsonNode ToJson() const;

    bool operator==(const TeskLogInfo&) const = default;
};
