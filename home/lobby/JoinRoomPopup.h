#pragma once

#include <optional>

#include "data/player/ClientRoomInfo.h"
#include "platform/engine/object/TrackedObject.h"

class LobbyModel;
namespace platform {
class GameObject;
}

// The join dialog: the room's name and seats, the password box for a room
// that has one, "SID_VIEW" when the second seat is taken or the room is
// private, "SID_PLAY" while the second seat is empty. A refused password
// replaces the buttons by a pulsing wait for five seconds; the wait belongs
// to the lobby model, so reopening the dialog does not skip it.
class JoinRoomPopup {
public:
    void Attach(platform::GameObject& gobj, LobbyModel& model);
    void Open(const ClientRoomInfo& room);
    void OnRoomView();
    void OnRoomPlay();
    void OnClose();
    bool IsShown() const;
    // Shows the buttons or the wait as the model says.
    void UpdateUi();

private:
    void Join(bool isPlayer);

    platform::ObjectRef<platform::GameObject> _gobj;
    LobbyModel* _model = nullptr;
    std::optional<ClientRoomInfo> _room;
};
