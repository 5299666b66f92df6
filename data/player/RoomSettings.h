#pragma once

#include <optional>
#include <string>

#include "framework/encoding/ByteArray.h"

class TeskByte;

// The settings of a room the player creates.
class RoomSettings {
public:
    std::string _roomName;
    bool _isPrivate = false;
    // The room is not offered to quick matching.
    bool _isNoMatching = false;
    // The room password (empty: none).
    std::string _pw;

    // The record: string name, bool private, bool no-matching, string password.
    ByteArray ToByteData() const;
    static ByteArray ToByteData(const RoomSettings* settings);
    // None for an absent record; throws TeskByteError on a truncated one.
    static std::optional<RoomSettings> CreateFromByteData(TeskByte& reader);

    bool operator==(const RoomSettings&) const = default;
};
