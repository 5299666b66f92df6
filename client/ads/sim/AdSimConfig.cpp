/*
 * Reads the simulated networks' settings from JSON over the values already held. ReadBlock matches
 * each key to the start delay or to a kind, ReadKind handles one kind's fields, and two small
 * readers check the ranges. Bad input becomes a line in the problem list while reading carries on
 * with the rest.
 */
#include "client/ads/sim/AdSimConfig.h"

#include <cmath>

#include "framework/json/TeskJson.h"

namespace {

// The order must follow AdSimKindId: ReadBlock uses the position as the index into kinds, and
// KindName looks names up by id.
constexpr std::array<std::string_view, kAdSimKindCount> kKindNames = {"ggImage", "ggVideo", "ggReward",
                                                                      "adNetVideo", "adNetReward"};
// The order must follow AdSimLoad, because ReadKind casts the position to that enum; "noFill" at
// position 1 becomes NoFill.
constexpr std::array<std::string_view, 3> kLoadNames = {"fill", "noFill", "error"};
// Longer than any advertisement a player would sit through.
constexpr double kMaxSeconds = 600.0;
// Small enough that the cast to int32_t in ReadDelayMs loses nothing. The problem text there
// spells the limit out and has to change with it.
constexpr int64_t kMaxDelayMs = 600000;

bool ReadDelayMs(const JsonNode& node, std::string_view key, int32_t& out, const std::string& where,
                 std::vector<std::string>& problems) {
    const JsonNode* value = TeskJson::Find(node, key);
    // A missing key counts as success and leaves out untouched; false is kept for a value that was
    // rejected.
    if (!value) return true;
    if (!value->is_number_integer() || value->get<int64_t>() < 0 || value->get<int64_t>() > kMaxDelayMs) {
        problems.push_back(where + std::string(key) + ": expected whole milliseconds from 0 to 600000, got " +
                           TeskJson::ToText(*value));
        return false;
    }
    out = static_cast<int32_t>(value->get<int64_t>());
    return true;
}

bool ReadSeconds(const JsonNode& node, std::string_view key, float& out, const std::string& where,
                 std::vector<std::string>& problems) {
    const JsonNode* value = TeskJson::Find(node, key);
    if (!value) return true;
    // A value that is not a number is never converted, only replaced by -1; the check below then
    // rejects it along with negative, non-finite and too large ones.
    const double seconds = value->is_number() ? value->get<double>() : -1.0;
    if (!value->is_number() || !std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxSeconds) {
        problems.push_back(where + std::string(key) + ": expected seconds from 0 to 600, got " +
                           TeskJson::ToText(*value));
        return false;
    }
    out = static_cast<float>(seconds);
    return true;
}

void ReadKind(const JsonNode& node, const std::string& name, AdSimKind& kind,
              std::vector<std::string>& problems) {
    const std::string where = "adSim." + name + ".";
    if (!node.is_object()) {
        problems.push_back("adSim." + name + ": expected an object, got " + TeskJson::ToText(node));
        return;
    }
    if (const JsonNode* load = TeskJson::Find(node, "load")) {
        bool isKnown = false;
        // A load that is not a string skips the loop altogether, so it ends up reported like an
        // unknown word and the old setting stays.
        for (size_t i = 0; i < kLoadNames.size() && load->is_string(); ++i) {
            if (load->get<std::string>() == kLoadNames[i]) {
                kind.load = static_cast<AdSimLoad>(i);
                isKnown = true;
            }
        }
        if (!isKnown)
            problems.push_back(where + "load: expected \"fill\", \"noFill\" or \"error\", got " +
                               TeskJson::ToText(*load));
    }
    ReadDelayMs(node, "delayMs", kind.delayMs, where, problems);
    ReadSeconds(node, "durationSec", kind.durationSec, where, problems);
    ReadSeconds(node, "skipAfterSec", kind.skipAfterSec, where, problems);
    // Catches misspelt keys, which would otherwise silently leave the old value in place. The
    // known fields have been applied by now.
    for (const auto& [key, value] : node.items()) {
        if (key != "load" && key != "delayMs" && key != "durationSec" && key != "skipAfterSec")
            problems.push_back(where + key + ": unknown key");
    }
}

}  // namespace

// Given ggVideo with delayMs -5 and durationSec 8 over the defaults, delayMs stays 1000,
// durationSec becomes 8, and one problem naming adSim.ggVideo.delayMs is returned. An empty list
// means everything was accepted.
std::vector<std::string> AdSimConfig::ReadBlock(const JsonNode& block) {
    std::vector<std::string> problems;
    if (!block.is_object()) {
        problems.push_back("adSim: expected an object, got " + TeskJson::ToText(block));
        return problems;
    }
    for (const auto& [key, value] : block.items()) {
        if (key == "initDelayMs") {
            ReadDelayMs(block, key, initDelayMs, "adSim.", problems);
            continue;
        }
        bool isKind = false;
        for (size_t i = 0; i < kKindNames.size(); ++i) {
            if (key == kKindNames[i]) {
                ReadKind(value, key, kinds[i], problems);
                isKind = true;
            }
        }
        if (!isKind) problems.push_back("adSim." + key + ": unknown key");
    }
    return problems;
}

// The id indexes the table directly, so it must be one of the enum's five values.
std::string_view AdSimConfig::KindName(AdSimKindId id) {
    return kKindNames[static_cast<size_t>(id)];
}

std::string_view AdSimConfig::LoadName(AdSimLoad load) {
    return kLoadNames[static_cast<size_t>(load)];
}
