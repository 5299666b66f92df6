#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/player/PlaySettingsData.h"
#include "data/player/RequestRoomInfo.h"
#include "home/lobby/LobbyTypes.h"
#include "rules/ThaiChessEnums.h"

// The play-settings dialog without its controls: which rows a mode shows,
// the choice lists, the preselection from the saved settings and what
// confirming puts into the request and the saved settings.
namespace PlaySettingsForm {

inline constexpr size_t kRoomNameMax = 10;

struct Rows {
    std::string titleSid;
    std::string confirmSid;
    bool channelAndPoint = false;
    bool rating = false;
    bool roomName = false;
    bool password = false;
    // The computer level (games against the computer only).
    bool aiLevel = false;
    int32_t contentHeight = 280;
};
Rows RowsOf(PlaySettingMode mode);

// The shown options of each list, in order; the first of the number lists
// is "SID_ANY" (value 0), the others read as their number.
const std::vector<std::string>& ChannelOptions();
const std::vector<std::string>& ThinkTimeOptions();
const std::vector<std::string>& PointLimitOptions();
// "SID_RATE", "SID_NO_RATE".
const std::vector<std::string>& RatingOptions();
int32_t ValueAt(const std::vector<std::string>& options, int32_t index);
// The option whose text is the number; the first when none is or for 0.
int32_t IndexOf(const std::vector<std::string>& options, int32_t value);

// What the rows hold.
struct Choice {
    int32_t channelIndex = 0;
    int32_t thinkTimeIndex = 0;
    int32_t pointLimitIndex = 0;
    int32_t ratingIndex = 0;  // 0 Rate, 1 NoRate
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    std::string roomName;
    std::string password;
    int32_t aiLevel = 1;
};

// The rows when the dialog opens. `channelId` not 0 preselects that channel
// and the choice is then not saved (`isSaveChannel` false).
Choice Preselect(PlaySettingMode mode, int32_t channelId, const PlaySettingsData& saved,
                 const std::string& playerName, bool& isSaveChannel);

// Confirms the rows: "" when accepted (the request's find info and room
// settings replaced, the saved settings updated), otherwise the string id
// of the refusal ("SID_ROOM_PW_INV") with nothing changed.
std::string Confirm(PlaySettingMode mode, bool isSaveChannel, const Choice& choice,
                    const std::string& playerName, PlaySettingsData& saved, RequestRoomInfo& request);

}  // namespace PlaySettingsForm
