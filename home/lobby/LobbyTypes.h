#pragma once

#include <cstdint>
#include <string>

// What the play-settings dialog is opened for.
enum class PlaySettingMode : int32_t {
    None = 0,
    Ai = 1,
    Local = 2,
    QuickMatch = 3,
    CreateRoom = 4,
    Invite = 5
};

// What the lobby is waiting for; each kind has its own popup or block screen.
enum class LobbyWait : int32_t {
    None = 0,
    Match = 1,         // quick match: the waiting popup with its cancel
    PrivateRoom = 2,   // a private room being made: the block screen
    JoinPlay = 3,      // the owner's answer to a play request: the waiting popup
    JoinView = 4,      // joining as a viewer: the block screen
    Invite = 5,        // the friend's answer to an invitation: the waiting popup
    InviteAccept = 6,  // an accepted invitation: the block screen
    FriendRoom = 7,    // looking up a friend's room: the block screen
    Host = 8,          // the room is ready, connecting to its host: the block screen
};

// An OK popup the lobby asks for: the title's string id and the shown text.
struct LobbyNotice {
    std::string titleSid;
    std::string text;
    bool operator==(const LobbyNotice&) const = default;
};

// An invitation received and not yet answered.
struct LobbyInvitation {
    uint32_t inviterId = 0;
    std::string inviterName;
    bool operator==(const LobbyInvitation&) const = default;
};
