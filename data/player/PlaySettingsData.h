#pragma once

#include <cstdint>
#include <string>

#include "data/player/PlayerEnums.h"
#include "rules/ThaiChessEnums.h"

// The last play settings, kept in the preference store.
class PlaySettingsData {
public:
    int32_t _channelId = 0;
    ThaiChessPlaySide _playSide = ThaiChessPlaySide::None;
    int32_t _thinkTimeMinute = 0;
    int32_t _limitDiffPoint = 0;
    RatingType _ratingType = RatingType::None;
    // The password box of the play-settings dialog starts with it.
    std::string _roomPw;

    // Reads "channelId", "playSide", "thinkTimeMinute", "limitDiffPoint",
    // "ratingType" (default 0) and "roomPw" (default empty).
    void ReadFromPrefs();
    void SaveToPrefs() const;

    bool operator==(const PlaySettingsData&) const = default;
};
