#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/player/ChaStats.h"
#include "data/player/PlayerEnums.h"
#include "framework/encoding/ByteArray.h"

class TeskByte;
class ClientRoomChaInfo;

using ClientRoomChaInfoDic = std::map<uint32_t, ClientRoomChaInfo>;

// A person in a room: a player in a seat or a viewer.
class ClientRoomChaInfo {
public:
    uint32_t _id = 0;
    std::string _name;
    RoomChaType _type = RoomChaType::None;
    std::optional<ChaStats> _stats;

    // The record: uint32 id, string name, byte type, statistics record
    // (00 00 00 00 when none).
    ByteArray ToByteData() const;
    static ByteArray ToByteData(const ClientRoomChaInfo* info);
    // None for an absent record; throws TeskByteError on a truncated one.
    static std::optional<ClientRoomChaInfo> CreateFromByteData(TeskByte& reader);

    // int32 count, then each record.
    static ByteArray ListToByteData(const std::vector<ClientRoomChaInfo>& datas);
    static ByteArray DicToByteData(const ClientRoomChaInfoDic& datas);
    // Clears the list, reads an int32 count and appends every entry that is
    // not absent.
    static void ListFromByteData(TeskByte& reader, std::vector<ClientRoomChaInfo>& rchaInfos);
    // The same into a dictionary keyed by _id.
    static ClientRoomChaInfoDic CreateDicFromByteData(TeskByte& reader);
    static void DicFromByteData(TeskByte& reader, ClientRoomChaInfoDic& rchaInfoDic);

    bool operator==(const ClientRoomChaInfo&) const = default;
};
