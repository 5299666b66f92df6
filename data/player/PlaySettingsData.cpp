/*
 * Loads and stores the last play settings, one preference key per field. Both methods spell the
 * keys out, so a renamed key must change in both or the saved value is lost.
 */
#include "data/player/PlaySettingsData.h"

#include "framework/lang/TeskPref.h"

void PlaySettingsData::ReadFromPrefs() {
    _channelId = TeskPref::GetInt("channelId", 0);
    // Enums are stored as their numbers, so renumbering one changes the meaning of saved settings.
    _playSide = static_cast<ThaiChessPlaySide>(TeskPref::GetInt("playSide", 0));
    _thinkTimeMinute = TeskPref::GetInt("thinkTimeMinute", 0);
    _limitDiffPoint = TeskPref::GetInt("limitDiffPoint", 0);
    _ratingType = static_cast<RatingType>(TeskPref::GetInt("ratingType", 0));
    _roomPw = TeskPref::GetString("roomPw", "");
}

void PlaySettingsData::SaveToPrefs() const {
    TeskPref::SetInt("channelId", _channelId);
    TeskPref::SetInt("playSide", static_cast<int32_t>(_playSide));
    TeskPref::SetInt("thinkTimeMinute", _thinkTimeMinute);
    TeskPref::SetInt("limitDiffPoint", _limitDiffPoint);
    TeskPref::SetInt("ratingType", static_cast<int32_t>(_ratingType));
    TeskPref::SetString("roomPw", _roomPw);
}
