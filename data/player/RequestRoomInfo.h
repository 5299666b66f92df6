#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/player/FindInfo.h"
#include "data/player/RoomSettings.h"
#include "framework/encoding/ByteArray.h"

class TeskByte;

// What the client asks for when it creates, joins or accepts a match.
class RequestRoomInfo {
public:
    // The model items the player will use in the match.
    std::vector<uint32_t> _useItems;
    FindInfo _findInfo;
    // None when the request makes no room.
    std::optional<RoomSettings> _settings;

    void Clear();

    // The record: the item ids as a uint list, the find info's record, the
    // settings' record (00 00 00 00 when none).
    ByteArray ToByteData() const;
    static ByteArray ToByteData(const RequestRoomInfo* info);
    // None for an absent record; throws TeskByteError on a truncated one.
    static std::optional<RequestRoomInfo> CreateFromByteData(TeskByte& reader);

    bool operator==(const RequestRoomInfo&) const = default;
};
