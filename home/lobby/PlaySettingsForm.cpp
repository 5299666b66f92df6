/*
 * Holds the rules of the play-settings form apart from its widgets: which rows a mode has, which
 * options they offer, and how a choice becomes a room request. Preselect turns saved values into
 * option indices and Confirm turns the indices back into values, using IndexOf and ValueAt as a
 * pair. Both ask RowsOf which rows count, so a row's flag there also decides whether its value is
 * used.
 */
#include "home/lobby/PlaySettingsForm.h"

#include <algorithm>
#include <charconv>

#include "framework/encoding/TeskUtf8.h"
#include "framework/util/TeskValidate.h"

namespace PlaySettingsForm {

Rows RowsOf(PlaySettingMode mode) {
    Rows rows;
    switch (mode) {
        case PlaySettingMode::QuickMatch:
            rows = {"SID_QUICK_MATCH", "SID_PLAY", true, true, false, false, false, 280};
            break;
        case PlaySettingMode::CreateRoom:
            rows = {"SID_CREATE_ROOM", "SID_CREATE", true, true, true, true, false, 380};
            break;
        case PlaySettingMode::Invite:
            rows = {"SID_INVITE", "SID_INVITE", false, true, false, true, false, 280};
            break;
        case PlaySettingMode::Ai:
            rows = {"SID_PLAY_SETTINGS", "SID_PLAY", false, false, false, false, true, 280};
            break;
        default:
            rows = {"SID_PLAY_SETTINGS", "SID_PLAY", false, false, false, false, false, 280};
            break;
    }
    return rows;
}

// Index 0 stands for "any" and maps to the value 0. The later entries are both shown and parsed,
// so they must stay plain decimal numbers.
const std::vector<std::string>& ChannelOptions() {
    static const std::vector<std::string> options = {"SID_ANY", "1", "2", "3"};
    return options;
}

const std::vector<std::string>& ThinkTimeOptions() {
    static const std::vector<std::string> options = {"SID_ANY", "3", "5", "10", "15", "20", "30", "45", "60"};
    return options;
}

const std::vector<std::string>& PointLimitOptions() {
    static const std::vector<std::string> options = {"SID_ANY", "100", "200", "300", "500"};
    return options;
}

const std::vector<std::string>& RatingOptions() {
    static const std::vector<std::string> options = {"SID_RATE", "SID_NO_RATE"};
    return options;
}

// Index 3 of the think times is "10" and gives 10. Index 0 and indices out of range give 0, the
// same as "any".
int32_t ValueAt(const std::vector<std::string>& options, int32_t index) {
    if (index <= 0 || index >= static_cast<int32_t>(options.size())) return 0;
    const std::string& text = options[static_cast<size_t>(index)];
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The reverse of ValueAt: 10 minutes gives index 3, while a value not on the list, such as 7,
// falls back to index 0.
int32_t IndexOf(const std::vector<std::string>& options, int32_t value) {
    if (value == 0) return 0;
    const std::string text = std::to_string(value);
    const auto it = std::find(options.begin(), options.end(), text);
    return it == options.end() ? 0 : static_cast<int32_t>(it - options.begin());
}

Choice Preselect(PlaySettingMode mode, int32_t channelId, const PlaySettingsData& saved,
                 const std::string& playerName, bool& isSaveChannel) {
    Choice choice;
    // A channel given by the caller is a one-time choice, so Confirm must not save it over the
    // player's own.
    isSaveChannel = channelId == 0;
    choice.channelIndex = IndexOf(ChannelOptions(), channelId != 0 ? channelId : saved._channelId);
    choice.thinkTimeIndex = IndexOf(ThinkTimeOptions(), saved._thinkTimeMinute);
    choice.pointLimitIndex = IndexOf(PointLimitOptions(), saved._limitDiffPoint);
    choice.ratingIndex = saved._ratingType == RatingType::NoRate ? 1 : 0;
    choice.side = saved._playSide;
    const Rows rows = RowsOf(mode);
    if (rows.roomName) choice.roomName = playerName;
    if (rows.password) choice.password = saved._roomPw;
    return choice;
}

// The password check comes before any write, so a refusal leaves both saved and request unchanged.
// An empty result means success.
std::string Confirm(PlaySettingMode mode, bool isSaveChannel, const Choice& choice,
                    const std::string& playerName, PlaySettingsData& saved, RequestRoomInfo& request) {
    const Rows rows = RowsOf(mode);
    if (rows.password && !TeskValidate::ValidateRoomPassword(choice.password)) return "SID_ROOM_PW_INV";

    FindInfo find;
    RoomSettings settings;
    // An empty name becomes the player's name. The cut counts code points, not bytes, so a
    // multi-byte character is not split.
    if (rows.roomName)
        settings._roomName =
            TeskUtf8::CutCodePoints(choice.roomName.empty() ? playerName : choice.roomName, kRoomNameMax);
    if (rows.password) settings._pw = choice.password;
    const bool isPrivate = mode == PlaySettingMode::CreateRoom || mode == PlaySettingMode::Invite;
    settings._isPrivate = isPrivate;
    settings._isNoMatching = isPrivate;

    // Modes without these rows leave find at its defaults and the saved channel and point limit
    // untouched.
    if (rows.channelAndPoint) {
        find._channelId = ValueAt(ChannelOptions(), choice.channelIndex);
        if (isSaveChannel) saved._channelId = find._channelId;
        find._limitDiffPoint = ValueAt(PointLimitOptions(), choice.pointLimitIndex);
        saved._limitDiffPoint = find._limitDiffPoint;
    }
    find._playSide = choice.side;
    saved._playSide = choice.side;
    find._thinkTimeMinute = ValueAt(ThinkTimeOptions(), choice.thinkTimeIndex);
    saved._thinkTimeMinute = find._thinkTimeMinute;
    if (rows.rating) {
        find._ratingType = choice.ratingIndex == 1 ? RatingType::NoRate : RatingType::Rate;
        saved._ratingType = find._ratingType;
    }

    // Clear runs first, so the request is reset before the new search and room settings go in.
    request.Clear();
    request._findInfo = find;
    request._settings = settings;
    return "";
}

}  // namespace PlaySettingsForm
