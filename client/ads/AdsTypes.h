#pragma once

#include <cstdint>
#include <string_view>

#include "client/session/ClientSessionEnums.h"

// Which advertising networks may be used (bit set).
enum class TeskAdSource : int32_t { None = 0, Gg = 1, AdNet = 2, All = -1 };

constexpr bool HasAdSource(int32_t flags, TeskAdSource source) {
    return (flags & static_cast<int32_t>(source)) != 0;
}

// How a shown advertisement ended for the viewer.
enum class AdShowResult : int32_t { Completed = 0, Skipped = 1, Failed = 2 };

constexpr std::string_view AdShowResultName(AdShowResult result) {
    switch (result) {
        case AdShowResult::Completed:
            return "Completed";
        case AdShowResult::Skipped:
            return "Skipped";
        case AdShowResult::Failed:
            return "Failed";
    }
    return "Unknown";
}
