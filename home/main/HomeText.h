#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/player/ChaStats.h"
#include "data/units/Currency.h"
#include "framework/json/TeskJson.h"

// The texts of the home scene's main panel, worked out apart from the panel.
class HomeText {
public:
    using Translate = std::function<std::string(const std::string&)>;

    // "{label}: {value}" with the points truncated to an integer.
    static std::string PointLine(const ChaStats& stats, const Translate& tr);
    // Wins plus losses plus draws.
    static std::string PlayLine(const ChaStats& stats, const Translate& tr);
    static std::string LeaveLine(const ChaStats& stats, const Translate& tr);

    // The gain banner for a currency change: one line per increase ("Coins
    // +50"), joined by "\r\n"; "" when nothing went up.
    static std::string GainText(const Currency& before, const Currency& after, const Translate& tr);

    // The down-time banner for whole seconds left; nullopt once under a
    // minute (the text is then "SID_SRV_DOWN" and the updates stop).
    static std::optional<std::string> DownTimeText(int64_t secondsLeft, const Translate& tr);

    // The server message in the given language, "" when there is none.
    static std::string ServerMessage(const std::optional<JsonNode>& message, const std::string& lang);

    // A cooldown as "m:ss" from a minute on, else the seconds.
    static std::string CooldownText(int64_t secondsLeft);
};
