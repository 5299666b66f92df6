#pragma once

#include <cstdint>

// The first input byte of the record targets picks the reader (modulo the
// count). The seed maker writes its seeds with the same numbers.
namespace fuzzsupport {

enum class BinaryRecord : uint8_t {
    Unit,
    Currency,
    ChaItem,
    ChaItemDic,
    ChaStats,
    FindInfo,
    RoomSettings,
    RequestRoomInfo,
    ClientRoomChaInfo,
    ClientRoomChaInfoList,
    ClientRoomChaInfoDic,
    ClientRoomInfo,
    ClientRoomInfoList,
    EndGameData,
    Count
};

enum class JsonRecord : uint8_t {
    Unit,
    Currency,
    ChaEffect,
    ChaEffectCollections,
    SubEffect,
    Interval,
    ItemByType,
    ItemCatalogue,
    ShopItem,
    ShopCatalogue,
    ChaItem,
    Obtain,
    Condition,
    Quest,
    ChaQuest,
    Skill,
    ChaSkill,
    ChaStats,
    ClientChaRelation,
    FindInfo,
    PlayerSelection,
    Count
};

}  // namespace fuzzsupport
