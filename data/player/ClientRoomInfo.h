#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/player/ClientRoomChaInfo.h"
#include "framework/encoding/ByteArray.h"

class TeskByte;

// A room as the lobby and the play scene see it.
class ClientRoomInfo {
public:
    int64_t _roomId = 0;
    int32_t _channelId = 0;
    // The room's number within its channel (carried).
    int32_t _channelRoomId = 0;
    std::string _roomName;
    bool _isPrivate = false;
    int32_t _thinkTimeMinute = 0;
    // The match does not change points.
    bool _isNoRate = false;
    // The room has a password.
    bool _isUsePass = false;
    // A match is being played in the room (carried).
    bool _isMatch = false;
    // The two seats; none when empty.
    std::optional<ClientRoomChaInfo> _firstRchaInfo;
    std::optional<ClientRoomChaInfo> _secRchaInfo;

    ByteArray ToByteData() const;
    static ByteArray ToByteData(const ClientRoomInfo* info);
    // None for an absent record; throws TeskByteError on a truncated one.
    static std::optional<ClientRoomInfo> CreateFromByteData(TeskByte& reader);

    // int32 count, then each record.
    static ByteArray ListToByteData(const std::vector<ClientRoomInfo>& datas);
    // Clears the list, reads an int32 count and appends every entry that is
    // not absent.
    static void ListFromByteData(TeskByte& reader, std::vector<ClientRoomInfo>& cliRoomInfos);

    bool operator==(const ClientRoomInfo&) const = default;
};
