/*
 * Turns stats, currency changes and remaining seconds into display strings, keeping no state.
 * Labels come through the translate function the caller passes in, so the logic here doesn't
 * depend on a particular language source.
 */
#include "home/main/HomeText.h"

#include <cmath>

#include "framework/lang/TeskText.h"

namespace {

std::string Line(const HomeText::Translate& tr, const char* sid, int64_t value) {
    return TeskText::Format("{0}: {1}", tr(sid), value);
}

}  // namespace

std::string HomeText::PointLine(const ChaStats& stats, const Translate& tr) {
    return Line(tr, "SID_POINT", static_cast<int64_t>(std::trunc(stats._point)));
}

std::string HomeText::PlayLine(const ChaStats& stats, const Translate& tr) {
    // The first term is widened to 64 bits, so the whole sum is computed in 64 bits.
    return Line(tr, "SID_PLAY", int64_t{stats._win} + stats._lose + stats._draw);
}

std::string HomeText::LeaveLine(const ChaStats& stats, const Translate& tr) {
    return Line(tr, "SID_LEAVE", stats._leave);
}

std::string HomeText::GainText(const Currency& before, const Currency& after, const Translate& tr) {
    std::string text;
    auto add = [&](const char* sid, int64_t gain) {
        // Losses and unchanged amounts add no line, so spending coins while gaining gems mentions
        // the gems only.
        if (gain <= 0) return;
        if (!text.empty()) text += "\r\n";
        text += TeskText::Format("{0} {1:+#;-#;+0}", tr(sid), gain);
    };
    add("SID_COIN", int64_t{after._coin} - before._coin);
    add("SID_GEM", int64_t{after._gem} - before._gem);
    return text;
}

std::optional<std::string> HomeText::DownTimeText(int64_t s, const Translate& tr) {
    int64_t number = 0;
    const char* unit = nullptr;
    // Only the largest whole unit is shown, rounded down. 100000 seconds give 1 with the singular
    // label, and the plural starts at exactly two units, here 172800.
    if (s >= 86400) {
        number = s / 86400;
        unit = s < 172800 ? "SID_DAY" : "SID_DAYS";
    } else if (s >= 3600) {
        number = s / 3600;
        unit = s < 7200 ? "SID_HOUR" : "SID_HOURS";
    } else if (s >= 60) {
        number = s / 60;
        unit = s < 120 ? "SID_MINUTE" : "SID_MINUTES";
    } else {
        return std::nullopt;
    }
    return tr("SID_SRV_DOWN_IN") + " " + std::to_string(number) + " " + tr(unit);
}

std::string HomeText::ServerMessage(const std::optional<JsonNode>& message, const std::string& lang) {
    if (!message || !message->is_object()) return "";
    return TeskJson::GetString(*message, lang, "");
}

std::string HomeText::CooldownText(int64_t s) {
    if (s <= 0) return "0";
    // The seconds are padded to two digits, so 65 gives "1:05".
    if (s >= 60) return TeskText::Format("{0}:{1:D2}", s / 60, s % 60);
    return std::to_string(s);
}
