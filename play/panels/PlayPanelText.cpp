/*
 * Pure formatting helpers with no state, plus the triangle wave that the pulsing borders use as
 * their alpha.
 */
#include "play/panels/PlayPanelText.h"

#include <cmath>
#include <cstdio>

std::string PlayPanelText::FormatClock(int64_t timeMs) {
    if (timeMs >= 60000) {
        char text[32];
        // The division drops part seconds: 125999 ms gives 2 minutes and 125 % 60 = 5, so "2:05".
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(timeMs / 60000),
                      static_cast<long long>((timeMs / 1000) % 60));
        return text;
    }
    if (timeMs >= 1000) return std::to_string(timeMs / 1000);
    // Negative times end up here too, so an overrun clock shows "0".
    return "0";
}

std::string PlayPanelText::FormatChange(const std::string& label, int64_t change) {
    return label + " " + (change < 0 ? "-" : "+") + std::to_string(change < 0 ? -change : change);
}

std::string PlayPanelText::FormatCount(int32_t number, int32_t limit) {
    return std::to_string(number) + "/" + std::to_string(limit);
}

std::string PlayPanelText::FormatStat(const std::string& label, int64_t value) {
    return label + ": " + std::to_string(value);
}

float PlayPanelText::PingPong(double seconds) {
    const double phase = std::fmod(std::fabs(seconds), 2.0);
    // The second half of the period runs back down: 3.25 s has phase 1.25 and gives 0.75.
    return static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
}
