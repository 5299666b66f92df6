#pragma once

#include <cstdint>

// How the account was created.
enum class UserType : int32_t { None = 0, Guest = 1, App = 2, Gg = 3, Fb = 4 };

// What a player is doing.
enum class ActiveStatus : int32_t { None = 0, Online = 1, Offline = 2, Busy = 3, InRoom = 4 };

// The relation of another player to this one.
enum class Relation : int32_t {
    None = 0,
    FriReqTo = 1,    // this player sent them a friend request
    FriReqFrom = 2,  // they sent this player a friend request
    FriAccept = 3,   // friends
    Block = 4,
};

enum class RatingType : int32_t { None = 0, Rate = 1, NoRate = 2 };

// The role of a person in a room.
enum class RoomChaType : int32_t { None = 0, Player = 1, Viewer = 2 };
