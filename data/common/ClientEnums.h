#pragma once

#include <cstdint>

// Enumerations of the client session that the player data records carry.

// Kind of the next match, set by the scene that starts it.
enum class ThaiChessPlayMode : int32_t { None = 0, AI = 1, Local = 2, Online = 3 };

// The client's platform, as reported to the servers. The values are bits so
// that a set of platforms fits in one mask (ShopItem::_disableFlag).
enum class ClientType : int32_t { None = 0, Windows = 1, Android = 2, Ios = 4 };

enum class TCScene : int32_t { None = 0, Login = 1, Home = 2, Play = 3 };

// Bit flags naming which parts of the player's data changed.
enum class ChaUpdateFlag : int32_t {
    None = 0,
    Name = 1,
    Stats = 2,
    Ccy = 4,
    Effect = 8,
    Item = 16,
    Skill = 32,
    Relation = 64,
    Quest = 128,
    All = -1,
};

constexpr ChaUpdateFlag operator|(ChaUpdateFlag a, ChaUpdateFlag b) {
    return static_cast<ChaUpdateFlag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ChaUpdateFlag operator&(ChaUpdateFlag a, ChaUpdateFlag b) {
    return static_cast<ChaUpdateFlag>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr ChaUpdateFlag& operator|=(ChaUpdateFlag& a, ChaUpdateFlag b) {
    return a = a | b;
}

// Whether `flags` names any of the bits of `flag`.
constexpr bool HasChaUpdateFlag(ChaUpdateFlag flags, ChaUpdateFlag flag) {
    return (flags & flag) != ChaUpdateFlag::None;
}
