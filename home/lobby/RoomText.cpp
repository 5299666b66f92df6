/*
 * Builds the short texts for a seat and a think time, using placeholders where there is nothing to
 * show.
 */
#include "home/lobby/RoomText.h"

#include <cmath>

#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"

namespace RoomText {

std::string Seat(const std::optional<ClientRoomChaInfo>& seat) {
    if (!seat) return "-";
    // A seated player without stats counts as 0 points, so the seat reads "name (0)".
    const double points = seat->_stats ? seat->_stats->_point : 0.0;
    const auto whole = static_cast<int64_t>(std::trunc(points));
    return TeskText::Format("{0} ({1})", seat->_name, std::to_string(whole));
}

std::string ThinkTime(int32_t minutes) {
    if (minutes == 0) return " ";
    return std::to_string(minutes) + TeskLang::Translate("SID_ABBR_MINUTE");
}

}  // namespace RoomText
