#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/TeskJsonFwd.h"

// How a simulated ad request ends.
enum class AdSimLoad : int32_t { Fill = 0, NoFill = 1, Error = 2 };

// One kind of simulated advertisement: how its load ends and after how
// long, how long it runs and when the viewer may skip it.
struct AdSimKind {
    AdSimLoad load = AdSimLoad::Fill;
    int32_t delayMs = 1000;
    float durationSec = 5.0f;
    float skipAfterSec = 0.0f;
};

// The five kinds the two networks serve.
enum class AdSimKindId : int32_t { GgImage = 0, GgVideo, GgReward, AdNetVideo, AdNetReward };
inline constexpr size_t kAdSimKindCount = 5;

// The simulated networks' behaviour, read from an "adSim" block:
//   {"initDelayMs": 500,
//    "adNetReward": {"load": "fill", "delayMs": 1500, "durationSec": 10, "skipAfterSec": 3}, ...}
// with the kinds "ggImage", "ggVideo", "ggReward", "adNetVideo", "adNetReward"
// and the loads "fill", "noFill" and "error". A block is read over the
// values already held, so a later block changes only what it names.
struct AdSimConfig {
    int32_t initDelayMs = 500;
    std::array<AdSimKind, kAdSimKindCount> kinds{};

    AdSimKind& Kind(AdSimKindId id) { return kinds[static_cast<size_t>(id)]; }
    const AdSimKind& Kind(AdSimKindId id) const { return kinds[static_cast<size_t>(id)]; }

    // Reads `block` over this configuration. A value that is missing keeps
    // what was there; one of the wrong shape or range also keeps it and adds
    // a line to the returned problems (the whole block when it is not an
    // object).
    std::vector<std::string> ReadBlock(const JsonNode& block);

    static std::string_view KindName(AdSimKindId id);
    static std::string_view LoadName(AdSimLoad load);
};
